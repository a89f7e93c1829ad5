#pragma once

#include <QObject>

class QWidget;

// A wheel turned over a list box or a date box changes its item or date
// without a click; only the box the user is typing in (the one with the
// keyboard focus) may take the wheel. Installed on a box, the guard also
// keeps the wheel from giving the box the focus first.
class WheelGuard : public QObject {
public:
    explicit WheelGuard(QObject* parent = nullptr) : QObject(parent) {}

    void Protect(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
