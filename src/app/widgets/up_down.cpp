/*
 * Holds a bounded position and turns mouse presses or Click calls into the same pair of signals.
 * Press moves the position and emits MouseDown; the release clears pressedHalf_ and emits MouseUp.
 * pressedHalf_ ties the two together and tells paintEvent which half to draw sunken.
 */
#include "up_down.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TUpDown::TUpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), position_(qBound(min, position, max))
{
    // A click here leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TUpDown::SetPosition(int position)
{
    position_ = qBound(min_, position, max_);
}

void TUpDown::Press(bool up)
{
    pressedHalf_ = up ? 1 : -1;
    // The position moves before MouseDown goes out, so a handler reads the new value. At a limit
    // it stays put, yet the signals are still sent.
    SetPosition(position_ + (up ? 1 : -1));
    update();
    emit MouseDown();
}

void TUpDown::Click(bool up)
{
    Press(up);
    pressedHalf_ = 0;
    update();
    emit MouseUp();
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    Press(event->position().y() < height() / 2.0);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a press this spinner took, so MouseUp does not come without its
    // MouseDown.
    if (event->button() != Qt::LeftButton || pressedHalf_ == 0)
        return;
    pressedHalf_ = 0;
    update();
    emit MouseUp();
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An odd height gives the spare pixel to the lower half: 21 splits into 10 and 11.
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool sunken = pressedHalf_ == (i == 0 ? 1 : -1);
        button.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &painter, this);
    }
}
