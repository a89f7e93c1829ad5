#include "wheel_guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void WheelGuard::Protect(QWidget* box)
{
    // A wheel-focus box would take the focus from the very notch it then acts on.
    if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    const auto* box = static_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    const bool typingThere = focus && (focus == box || box->isAncestorOf(focus) || box->hasFocus());
    if (typingThere)
        return false;
    event->ignore();
    return true;
}
