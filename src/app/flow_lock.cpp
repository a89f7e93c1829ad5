/*
 * Counts nested holders in depth_ and touches the controls only when the first one enters and the
 * last one leaves. In between, wanted_ holds the state each disabled control is to get back, and
 * SetEnabled edits that record instead of the control.
 */
#include "flow_lock.h"

#include <QApplication>

// Call this while the gate is free: Release restores only listed controls, so one dropped during a
// hold would stay disabled.
void FlowGate::SetGuarded(std::initializer_list<QWidget*> controls)
{
    guarded_.clear();
    for (QWidget* control : controls)
        guarded_.append(control);
}

bool FlowGate::Deferred(QWidget* control) const
{
    return depth_ > 0 && control != own_ && wanted_.contains(control);
}

void FlowGate::Acquire(QWidget* ownButton)
{
    // A nested flow only raises the count, and its own button is ignored.
    if (depth_++ > 0)
        return;
    own_ = ownButton;
    wanted_.clear();
    savedFocus_ = nullptr;
    if (QWidget* focus = QApplication::focusWidget()) {
        for (const QPointer<QWidget>& control : guarded_) {
            // The focus may sit in a child, such as a combo box's edit line.
            if (control && control != own_ && (focus == control || control->isAncestorOf(focus))) {
                savedFocus_ = focus;
                focus->window()->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    for (const QPointer<QWidget>& control : guarded_) {
        if (!control || control == own_)
            continue;
        wanted_.insert(control, control->isEnabled());
        control->setEnabled(false);
    }
    for (const auto& observer : observers_)
        observer(true);
}

void FlowGate::Release()
{
    if (depth_ == 0 || --depth_ > 0)
        return;
    for (const QPointer<QWidget>& control : guarded_) {
        if (control && wanted_.contains(control))
            control->setEnabled(wanted_.value(control));
    }
    wanted_.clear();
    own_ = nullptr;
    // Focus returns only if it still waits on the window, so a move made meanwhile is kept.
    if (savedFocus_ && savedFocus_->isEnabled() && QApplication::focusWidget() == savedFocus_->window())
        savedFocus_->setFocus(Qt::OtherFocusReason);
    savedFocus_ = nullptr;
    // The depth is already 0, so an observer's SetEnabled acts at once.
    for (const auto& observer : observers_)
        observer(false);
}

void FlowGate::SetEnabled(QWidget* control, bool enabled)
{
    if (Deferred(control))
        wanted_[control] = enabled;
    else
        control->setEnabled(enabled);
}

bool FlowGate::WantsEnabled(QWidget* control) const
{
    return Deferred(control) ? wanted_.value(control) : control->isEnabled();
}
