#pragma once

#include "history/kept_read.h"
#include "history_store.h"
#include "journal_window.h"
#include "read_fixture.h"

#include <QAction>
#include <QTableWidget>

// A read as the window's table left it, kept as the window keeps its reads:
// the records with their rows and labels, the totals as the outputs take
// them, the period texts, the direction and how it ended.
KeptRead KeptReadOfWindow(const TForm1& form, const KeptMeter& meter, const QDateTime& readAt);

// The table's rows 0 to 34, every column, and each row's shade.
struct GridTexts {
    QList<QStringList> rows;
    QList<QColor> shades;
    bool operator==(const GridTexts&) const = default;
};
GridTexts GridOf(const TForm1& form);

// The real window with a history of the test's own as the one it uses.
class JournalFixture : public ReadFixture {
protected:
    void SetUp() override;

    HistoryLocation Location() const;
    QString HistoryFile() const { return Folder() + QStringLiteral("/history.sqlite"); }
    std::int64_t Keep(const KeptRead& read);

    QAction* JournalAction() const;
    // Ctrl+J: the journal, when it opened.
    JournalWindow* OpenJournal();
    // The texts of a list, row by row.
    static QList<QStringList> Rows(const QTableWidget* table);
};
