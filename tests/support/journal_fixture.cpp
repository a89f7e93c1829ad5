/*
 * Turns what the main window shows into values a test can store or compare, and opens the journal
 * over a history file of the test's own. KeptReadOfWindow joins the window's shown read with the
 * texts in its grid; Keep writes such a value to the file that SetUp also names in the history
 * setting, so window and test share one database.
 */
#include "journal_fixture.h"

#include "archive/read_table.h"
#include "history_setting.h"
#include "widgets/string_grid.h"

#include <QApplication>
#include <QTest>

namespace {

ReadEnding EndingOf(ReadEnd end)
{
    switch (end) {
    case ReadEnd::Whole:
        return ReadEnding::Whole;
    case ReadEnd::AtPresent:
        return ReadEnding::CutByPresent;
    case ReadEnd::Stopped:
        return ReadEnding::Stopped;
    case ReadEnd::Failed:
        break;
    }
    // Reached by Failed and by a value outside the enumerators alike; with no default case, a
    // compiler can warn about a new enumerator left out.
    return ReadEnding::Failed;
}

} // namespace

// Needs a shown read with at least one record: the start date and hour come from first(), which
// must not be called on an empty list.
KeptRead KeptReadOfWindow(const TForm1& form, const KeptMeter& meter, const QDateTime& readAt)
{
    const ShownRead& s = form.Shown;
    const TStringGrid* grid = form.StringGrid1;
    const TableCells cells =
        ReadTableCells([grid](int column, int row) { return grid->Cells(column, row); }, s.read.records, s.read.facts);
    KeptRead read;
    read.meter = meter;
    read.dayMode = s.read.dayMode;
    read.startDate = s.read.records.first().date;
    read.startHour = s.read.records.first().hour;
    read.recordsAsked = s.read.facts.planned;
    read.reverse = !s.read.facts.forward;
    read.readAt = readAt;
    read.ending = EndingOf(s.read.facts.end);
    read.fromText = s.read.fromText;
    read.toText = s.read.toText;
    // Record k stands in row k + 1, so three records fill rows 1 to 3 and the totals are in row 4.
    const int totalsRow = int(s.read.records.size()) + 1;
    for (int column = 0; column < 6; ++column)
        read.totals[std::size_t(column)] = cells(column, totalsRow);
    for (int k = 0; k < s.read.records.size(); ++k) {
        const ReadRecord& shown = s.read.records[k];
        KeptRecord record;
        record.date = shown.date;
        record.hour = shown.hour;
        record.positioned = shown.positioned;
        record.volumeAnswered = shown.volumeAnswered;
        record.timeAnswered = shown.timeAnswered;
        for (int column = 0; column < 6; ++column)
            record.cells[std::size_t(column)] = grid->Cells(column, k + 1);
        // The label is taken one row below the record's cells: row 2 for the first record, the
        // totals row for the last.
        record.label = grid->Cells(0, k + 2);
        // An unanswered volume leaves the field at its default instead of turning the cell's text
        // into a number.
        if (shown.volumeAnswered)
            record.volume = grid->Cells(1, k + 1).trimmed().toDouble();
        read.records.append(record);
    }
    return read;
}

GridTexts GridOf(const TForm1& form)
{
    GridTexts texts;
    for (int row = 0; row <= 34; ++row) {
        QStringList cells;
        for (int column = 0; column < 6; ++column)
            cells.append(form.StringGrid1->Cells(column, row));
        texts.rows.append(cells);
        texts.shades.append(form.StringGrid1->RowShade(row));
    }
    return texts;
}

void JournalFixture::SetUp()
{
    ReadFixture::SetUp();
    SetHistoryDatabaseSetting(HistoryFile());
}

HistoryLocation JournalFixture::Location() const
{
    HistoryLocation location;
    location.file = HistoryFile();
    return location;
}

std::int64_t JournalFixture::Keep(const KeptRead& read)
{
    HistoryStore store(Location());
    return store.Keep(read);
}

QAction* JournalFixture::JournalAction() const
{
    return form_->StringGrid1->findChild<QAction*>(QStringLiteral("actionJournal"));
}

JournalWindow* JournalFixture::OpenJournal()
{
    // The key as the user presses it, anywhere in the window.
    form_->show();
    form_->activateWindow();
    // Shortcuts work only in an active window, so the key must wait for activation.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_->e_Nomer, Qt::Key_J, Qt::ControlModifier);
    // The journal is a window of its own, not a child of the main one.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* journal = qobject_cast<JournalWindow*>(window); journal && journal->isVisible())
            return journal;
    return nullptr;
}

QList<QStringList> JournalFixture::Rows(const QTableWidget* table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        // A cell that was never filled has no item; it becomes an empty text, so every row keeps
        // the full column count.
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column) ? table->item(row, column)->text() : QString());
        rows.append(cells);
    }
    return rows;
}
