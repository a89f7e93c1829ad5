#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// One flow at a time. While a flow (a connection, an address change, the
// current readings, an archive read, printing) holds the gate, every guarded
// control is disabled, except the flow's own button (a read keeps its "Стоп").
// Code that enables or disables a guarded control meanwhile only records the
// wish; the gate applies the last wish of every control when the outermost
// holder lets go, and otherwise puts the control back as it was.
// Disabling the control that has the keyboard would send the focus, and the
// user's next keystrokes, on to another control; the focus waits on the
// window instead and returns to the control at release.
class FlowGate {
public:
    void SetGuarded(std::initializer_list<QWidget*> controls);

    void Acquire(QWidget* ownButton);
    void Release();
    bool Held() const { return depth_ > 0; }

    // Enables or disables a control now, or at release while the gate is held.
    void SetEnabled(QWidget* control, bool enabled);
    // The state a control will have once the gate is released.
    bool WantsEnabled(QWidget* control) const;

    // Told true when a flow takes the gate and false when the last holder
    // lets go: for what the gate cannot disable itself, such as menu actions.
    void OnHeldChanged(std::function<void(bool held)> observer) { observers_.append(std::move(observer)); }

private:
    bool Deferred(QWidget* control) const;

    QList<QPointer<QWidget>> guarded_;
    QHash<QWidget*, bool> wanted_;
    QPointer<QWidget> own_;
    QPointer<QWidget> savedFocus_;
    int depth_ = 0;
    QList<std::function<void(bool)>> observers_;
};

// Ends a flow the user cancelled (Disconnect while the modem dials), and
// every flow it runs in, once its steps are done: the guard shows nothing.
class FlowCancelled {};

// Holds the gate for one scope; leaving the scope by an error releases it too.
// A flow that runs inside another flow (a read that reconnects) nests.
class FlowLock {
public:
    explicit FlowLock(FlowGate& gate, QWidget* ownButton = nullptr) : gate_(gate) { gate_.Acquire(ownButton); }
    ~FlowLock() { gate_.Release(); }
    FlowLock(const FlowLock&) = delete;
    FlowLock& operator=(const FlowLock&) = delete;

private:
    FlowGate& gate_;
};
