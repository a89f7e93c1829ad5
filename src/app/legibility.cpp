/*
 * Sets up single widgets through their palette, a graphics effect or an event filter. Each
 * function works on the widget it is given and keeps no state between calls; the effect and the
 * filter are children of their widget and go with it.
 */
#include "legibility.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drops the button's hint once it is first enabled.
class FirstEnableWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast is unchecked: this filter may be installed on push buttons only.
        auto* button = static_cast<QPushButton*>(watched);
        // Qt sends this event after the state has changed, so a change to disabled leaves the hint
        // in place.
        if (event->type() == QEvent::EnabledChange && button->isEnabled()) {
            button->setToolTip(QString());
            button->removeEventFilter(this);
            // Deleted later, because the object is still running its own handler here.
            deleteLater();
        }
        return false;
    }
};

} // namespace

void KeepTextColourWhenDisabled(QWidget* box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    box->setPalette(palette);
}

void PaintOnFrame(QRadioButton* radio, const QColor& frame)
{
    QPalette palette = radio->palette();
    palette.setColor(QPalette::Window, frame);
    palette.setColor(QPalette::Button, frame);
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
    // A factor of 190 divides the brightness by 1.9, so 190 becomes 100.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, frame.darker(190));
    radio->setPalette(palette);
    // Transparent over the frame, so the edge below falls on the text and
    // the indicator only, not on a filled box.
    radio->setAutoFillBackground(false);
    radio->setAttribute(Qt::WA_TranslucentBackground);
    auto* edge = new QGraphicsDropShadowEffect(radio);
    edge->setOffset(1, 1);
    edge->setBlurRadius(0);
    edge->setColor(frame.darker(300));
    radio->setGraphicsEffect(edge);
}

void HintUntilEnabled(QPushButton* button, const QString& hint)
{
    // A button already enabled gets neither hint nor filter.
    if (button->isEnabled())
        return;
    button->setToolTip(hint);
    button->installEventFilter(new FirstEnableWatch(button));
}
