#include "period_typing.h"

#include "form1.h"
#include "widgets/date_picker.h"
#include "widgets/up_down.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolTip>

namespace {

const QColor kRefusedBase(0xFF, 0xE4, 0xE1);

} // namespace

PeriodTyping::PeriodTyping(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("PeriodTyping"));
    Attach(form.cas_poyas, PeriodBox::Hour);
    Attach(form.den31, PeriodBox::Day);
    Attach(form.mes12, PeriodBox::Month);
    Attach(form.god, PeriodBox::Year);
}

void PeriodTyping::Attach(QLineEdit* box, PeriodBox kind)
{
    boxes_.insert(box, kind);
    palettes_.insert(box, box->palette());
    tips_.insert(box, box->toolTip());
    // Digits only: a letter is refused at its key. The program's own texts
    // are not checked by a validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), box));
    box->installEventFilter(this);
    // A user's edit is told by textEdited just before textChanged.
    connect(box, &QLineEdit::textEdited, this, [this, box] { Edited(box); });
    connect(box, &QLineEdit::textChanged, this, [this, box] { Changed(box); });
}

bool PeriodTyping::Typing(const TForm1& form, const QLineEdit* box)
{
    const auto* typing = form.findChild<PeriodTyping*>(QStringLiteral("PeriodTyping"), Qt::FindDirectChildrenOnly);
    return typing && typing->editing_ == box;
}

void PeriodTyping::Edited(QLineEdit* box)
{
    editing_ = box;
    typed_.insert(box);
    Mark(box, Check(box).refusal);
}

// Connected after the window's own change handlers: by now they have seen
// the change and left a typed one alone.
void PeriodTyping::Changed(QLineEdit* box)
{
    if (editing_ == box) {
        editing_ = nullptr;
        return;
    }
    // The program set the text (a spinner's step, the recompute): the typing
    // in that box is over, and what it shows is the period's.
    typed_.remove(box);
    Mark(box, {});
}

TypedPeriod PeriodTyping::Check(QLineEdit* box) const
{
    return TypedPeriodValue(boxes_.value(box), box->text(), form_.DateTimePicker1->Date(), form_.UpDown5->Position(),
                            form_.UpDown2->Min(), form_.UpDown2->Max());
}

void PeriodTyping::Mark(QLineEdit* box, const QString& refusal)
{
    QPalette palette = palettes_.value(box);
    if (!refusal.isEmpty())
        palette.setColor(QPalette::Base, kRefusedBase);
    box->setPalette(palette);
    box->setToolTip(refusal.isEmpty() ? tips_.value(box) : refusal);
}

bool PeriodTyping::Take(QLineEdit* box)
{
    const TypedPeriod typed = Check(box);
    if (!typed.refusal.isEmpty())
        return false;
    typed_.remove(box);
    Mark(box, {});
    const QDate was = form_.DateTimePicker1->Date();
    const int hourWas = form_.UpDown5->Position();
    // The same value as now: nothing to take, only the box's own text to
    // show again ("05" is 5).
    if (typed.date == was && typed.hour == hourWas && form_.S.StartDate.date() == was) {
        PutBack(box);
        return true;
    }
    form_.Guard([&] {
        form_.S.StartDate = QDateTime(typed.date, QTime(0, 0));
        form_.DateTimePicker1->SetDate(typed.date);
        form_.UpDown5->SetPosition(typed.hour);
        form_.UpDown4->SetPosition(typed.date.day());
        form_.UpDown3->SetPosition(typed.date.month());
        // So that the year's next step goes on from the year typed.
        form_.UpDown2->SetPosition(typed.date.year());
        form_.cas_poyas->setText(QString::number(typed.hour));
        form_.DateTimePicker1Change();
    });
    return true;
}

void PeriodTyping::PutBack(QLineEdit* box)
{
    typed_.remove(box);
    Mark(box, {});
    QString shown;
    switch (boxes_.value(box)) {
    case PeriodBox::Hour:
        shown = QString::number(form_.UpDown5->Position());
        break;
    case PeriodBox::Day:
        shown = QString::number(form_.S.StartDay);
        break;
    case PeriodBox::Month:
        shown = QString::number(form_.S.StartMonth);
        break;
    case PeriodBox::Year:
        shown = QString::number(form_.S.StartYear);
        break;
    }
    // The typing's own undo: the period never changed, nothing to recompute.
    editing_ = box;
    box->setText(shown);
    editing_ = nullptr;
}

bool PeriodTyping::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !boxes_.contains(box))
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typed_.contains(box)) {
            if (!Take(box))
                QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), box->toolTip(), box);
            return true;
        }
        if (key == Qt::Key_Escape && typed_.contains(box)) {
            PutBack(box);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && typed_.contains(box)) {
        // A flow taking the window under the typing (a read started by its
        // key) reads the period shown before, which the box shows again.
        if (form_.Gate().Held() || !box->isEnabled())
            PutBack(box);
        // A context menu opened on the box does not leave it.
        else if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !Take(box))
            PutBack(box);
    }
    return false;
}
