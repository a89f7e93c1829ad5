/*
 * Routes the arrow keys of attached boxes: Attach pairs a box with its spinner and installs this
 * object as the box's filter, and eventFilter finds the spinner by the box the key reached.
 */
#include "spinner_keys.h"

#include "widgets/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>

void SpinnerKeys::Attach(QLineEdit* edit, TUpDown* spinner)
{
    spinners_.insert(edit, spinner);
    edit->installEventFilter(this);
}

bool SpinnerKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
        return false;
    TUpDown* spinner = spinners_.value(watched);
    if (!spinner)
        return false;
    if (spinner->isEnabled())
        spinner->Click(key->key() == Qt::Key_Up);
    // Taken even when the spinner is disabled, so the box itself does not act on the arrow.
    return true;
}
