#pragma once

#include <QHash>
#include <QObject>

class QLineEdit;
class TUpDown;

// Up and Down in a number box step the spinner beside it, exactly as a
// click on the spinner's upper or lower half does: the same handlers run,
// with the same limits and wraps. A disabled spinner steps nothing.
class SpinnerKeys : public QObject {
public:
    using QObject::QObject;

    void Attach(QLineEdit* edit, TUpDown* spinner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, TUpDown*> spinners_;
};
