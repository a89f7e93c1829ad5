#pragma once

#include "archive/typed_period.h"

#include <QHash>
#include <QObject>
#include <QPalette>
#include <QSet>

class QLineEdit;
class TForm1;

// Digits typed into the period's hour, day, month and year boxes. Each key
// is checked: a value out of its box's range is marked with the range and
// never taken. A value is taken on Enter or when the box is left, as a
// spinner's step takes its own (the start, the picker, the spinners and the
// recompute), never at each key: "201" on the way to "2015" is no period.
// Escape, or leaving a box with a refused value, puts the period's own value
// back. Up and Down still step the spinner, and a text the program sets
// ends the typing in that box.
class PeriodTyping : public QObject {
    Q_OBJECT
public:
    explicit PeriodTyping(TForm1& form);

    // Whether the change of `box` now being told is the user's typing, which
    // the box's change handler leaves to Enter and to leaving the box.
    static bool Typing(const TForm1& form, const QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach(QLineEdit* box, PeriodBox kind);
    void Edited(QLineEdit* box);
    void Changed(QLineEdit* box);
    // Takes the typed value; false when it is refused.
    bool Take(QLineEdit* box);
    void PutBack(QLineEdit* box);
    TypedPeriod Check(QLineEdit* box) const;
    void Mark(QLineEdit* box, const QString& refusal);

    TForm1& form_;
    QHash<const QLineEdit*, PeriodBox> boxes_;
    // Each box's own look and tip, for when it is not marked.
    QHash<const QLineEdit*, QPalette> palettes_;
    QHash<const QLineEdit*, QString> tips_;
    QSet<const QLineEdit*> typed_;     // typed and not yet taken
    const QLineEdit* editing_ = nullptr; // the box whose user edit is being told
};
