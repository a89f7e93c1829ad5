/*
 * Turns the count of unanswered records and the facts of the read into a yes or no for the report:
 * yes without a word, no with a warning, or whatever the user answers to a question.
 */
#include "report_of_read_check.h"

#include "archive/unanswered_records.h"

#include <QMessageBox>
#include <QPushButton>

bool ReportOfReadConfirmed(QWidget* parent, const ReadRecords& records, const ReadFacts& facts)
{
    const UnansweredCount count = CountUnanswered(records);
    const QString title = parent ? parent->window()->windowTitle() : QString();
    switch (ReportOfReadFor(count, facts)) {
    case ReportOfRead::Print:
        return true;
    case ReportOfRead::NothingToPrint:
        QMessageBox::warning(parent, title, NothingAnsweredMessage());
        return false;
    case ReportOfRead::Ask:
        break;
    }
    QMessageBox question(QMessageBox::Warning, title, UnansweredQuestion(count, facts), QMessageBox::NoButton, parent);
    QPushButton* print = question.addButton(QStringLiteral("Печатать"), QMessageBox::AcceptRole);
    QPushButton* cancel = question.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // A report of water never measured goes out only by a deliberate choice.
    question.setDefaultButton(cancel);
    // Escape or closing the box counts as this button, so leaving the question without an answer
    // returns false.
    question.setEscapeButton(cancel);
    question.exec();
    // Only a click on the print button itself gives true.
    return question.clickedButton() == print;
}
