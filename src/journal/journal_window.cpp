/*
 * Links three views of one open history: a chosen meter lists its reads, a chosen read shows its
 * month, and the calendar itself asks for other months. ShowHistory opens the store, then
 * ListMeters, ListReads and ShowMonth hand the work down in that order. meterList_ and readList_
 * follow the order of the table rows, so the current row is enough to find the chosen entry.
 * listing_ is raised while code fills a table or moves its current row, so that the table's
 * signals don't start the same work again. Actions on the open history go through Run, which shows
 * their errors, while ShowHistory passes a failure to open or list on to its caller.
 */
#include "journal_window.h"

#include "history/hours_calendar.h"
#include "history/journal_texts.h"
#include "history_error.h"
#include "history_setting.h"
#include "history_store.h"
#include "hours_calendar_view.h"
#include "save_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* List(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The row must already exist, so callers set the row count first. setItem hands the item to the
// table, which deletes the one it replaces; refilling a row needs no clearing.
void Fill(QTableWidget* table, int row, const QStringList& cells, bool dimmed = false)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (dimmed)
            item->setForeground(Qt::gray);
        table->setItem(row, column, item);
    }
}

} // namespace

JournalWindow::JournalWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(QStringLiteral("Журнал чтений"));
    // An open journal never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 760);

    location_ = new QLabel(this);
    location_->setObjectName(QStringLiteral("journalLocation"));
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refresh_ = new QPushButton(QStringLiteral("Обновить"), this);
    refresh_->setObjectName(QStringLiteral("journalRefresh"));
    refresh_->setShortcut(QKeySequence::Refresh);
    copy_ = new QPushButton(QStringLiteral("Сохранить копию журнала…"), this);
    copy_->setObjectName(QStringLiteral("journalCopy"));

    meters_ = List(this, "journalMeters", JournalMeterHeadings());
    reads_ = List(this, "journalReads", JournalReadHeadings());
    open_ = new QPushButton(QStringLiteral("Открыть в окне"), this);
    open_->setObjectName(QStringLiteral("journalOpen"));
    open_->setToolTip(QStringLiteral("Таблица, отчет, файлы и график этого чтения в главном окне, без счётчика"));
    wrong_ = new QPushButton(QStringLiteral("Отметить ошибочным"), this);
    wrong_->setObjectName(QStringLiteral("journalWrong"));
    wrong_->setToolTip(QStringLiteral("Ошибочное чтение остаётся в журнале, но не входит в часы счётчика"));
    calendar_ = new HoursCalendarView(this);

    auto* top = new QHBoxLayout;
    top->addWidget(location_, 1);
    top->addWidget(refresh_);
    top->addWidget(copy_);
    auto* readsBox = new QWidget(this);
    auto* readButtons = new QHBoxLayout;
    readButtons->addWidget(open_);
    readButtons->addWidget(wrong_);
    readButtons->addStretch(1);
    auto* readsLayout = new QVBoxLayout(readsBox);
    readsLayout->setContentsMargins(0, 0, 0, 0);
    readsLayout->addWidget(reads_, 1);
    readsLayout->addLayout(readButtons);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(meters_);
    split->addWidget(readsBox);
    split->addWidget(calendar_);
    // Index 2 is the calendar, the third pane added, so this depends on the order of the addWidget
    // calls above.
    split->setStretchFactor(2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    // The row is -1 when the table loses its current cell, as when it is emptied; there is no
    // meter to choose then.
    connect(meters_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!listing_ && row >= 0)
            ChooseMeter(row);
    });
    connect(reads_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!listing_ && row >= 0)
            ChooseRead(row);
    });
    connect(reads_, &QTableWidget::cellDoubleClicked, this, [this] { OpenChosenRead(); });
    connect(open_, &QPushButton::clicked, this, [this] { OpenChosenRead(); });
    connect(wrong_, &QPushButton::clicked, this, [this] { ToggleChosenWrong(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(copy_, &QPushButton::clicked, this, [this] { SaveCopy(); });
    // Closes the calendar's loop: it only asks for a month, and ShowMonth fetches the hours and
    // calls its Show.
    connect(calendar_, &HoursCalendarView::MonthWanted, this, &JournalWindow::ShowMonth);
    UpdateButtons();
}

// Defined here because deleting store_ needs the full HistoryStore type, which the header only
// declares.
JournalWindow::~JournalWindow() = default;

// Calls may nest: ListReads, itself run by an action, calls ShowMonth, which has its own Run. An
// error in the calendar is then shown by the inner call, and the outer action goes on as if it had
// succeeded.
void JournalWindow::Run(const std::function<void()>& action)
{
    try {
        action();
    } catch (const QlmError& error) {
        ShowError(error.fullText());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    // Runs after a failure too, since the action may have changed the lists or the chosen row
    // before it raised.
    UpdateButtons();
}

void JournalWindow::ShowError(const QString& text)
{
    if (ShowErrorMessage)
        ShowErrorMessage(text);
    else
        QMessageBox::critical(this, windowTitle(), text);
}

void JournalWindow::ShowHistory(const HistoryLocation& location)
{
    // The old history is closed before the new one is opened, so the two are never held together.
    store_.reset();
    listing_ = true;
    meterList_.clear();
    readList_.clear();
    meters_->setRowCount(0);
    reads_->setRowCount(0);
    listing_ = false;
    calendar_->Clear();
    location_->setText(QStringLiteral("Журнал: %1").arg(QDir::toNativeSeparators(location.Name())));
    // If opening raises, nothing is assigned and store_ stays null, which the window's actions
    // take as no history. The setting is multiplied for the store: 5 is passed as 5000.
    store_ = std::make_unique<HistoryStore>(location, HistoryStore::Options{HistoryTimeoutSetting() * 1000});
    try {
        // An id of 0 means nothing to keep, so the first meter and its first read are chosen.
        ListMeters(0, 0);
    } catch (...) {
        store_.reset();
        throw;
    }
    UpdateButtons();
}

void JournalWindow::Refresh()
{
    Run([this] {
        if (!store_)
            return;
        const HistoryMeter* meter = ChosenMeter();
        const HistoryReadSummary* read = ChosenRead();
        // Ids are passed, not the pointers: ListMeters replaces meterList_ and readList_, and
        // pointers into the old lists would dangle.
        ListMeters(meter ? meter->id : 0, read ? read->id : 0);
    });
}

void JournalWindow::ListMeters(std::int64_t keepMeter, std::int64_t keepRead)
{
    meterList_ = store_->Meters();
    // The note is filled in only in this list, for modem meters that have none; nothing is written
    // back to the history.
    if (NoteOfNumber)
        for (HistoryMeter& meter : meterList_)
            if (meter.link == KeptLink::Modem && meter.phoneNote.isEmpty())
                meter.phoneNote = NoteOfNumber(meter.phoneNumber);
    listing_ = true;
    meters_->setRowCount(int(meterList_.size()));
    // The first row stands unless the kept meter is found. With ids 4, 9, 7 and keepMeter 9 row 1
    // is chosen; if 9 is no longer listed, row 0 is.
    int chosen = meterList_.isEmpty() ? -1 : 0;
    for (int row = 0; row < meterList_.size(); ++row) {
        Fill(meters_, row, JournalMeterCells(meterList_[row]));
        if (meterList_[row].id == keepMeter)
            chosen = row;
    }
    meters_->resizeColumnsToContents();
    // Must happen while listing_ is set: the signal would otherwise run ChooseMeter, which lists
    // the reads with nothing to keep, and keepRead would be lost. A row of -1 leaves no current
    // cell.
    meters_->setCurrentCell(chosen, 0);
    listing_ = false;
    // With no meters ListReads is not reached, so the reads and the calendar of the former choice
    // are emptied here.
    if (chosen < 0) {
        listing_ = true;
        readList_.clear();
        reads_->setRowCount(0);
        listing_ = false;
        calendar_->Clear();
        return;
    }
    ListReads(keepRead);
}

void JournalWindow::ListReads(std::int64_t keepRead)
{
    const HistoryMeter* meter = ChosenMeter();
    readList_ = meter ? store_->Reads(meter->id) : QList<HistoryReadSummary>();
    listing_ = true;
    reads_->setRowCount(int(readList_.size()));
    int chosen = readList_.isEmpty() ? -1 : 0;
    for (int row = 0; row < readList_.size(); ++row) {
        // Reads marked wrong stay in the list, in grey.
        Fill(reads_, row, JournalReadCells(readList_[row]), readList_[row].markedWrong);
        if (readList_[row].id == keepRead)
            chosen = row;
    }
    reads_->resizeColumnsToContents();
    reads_->setCurrentCell(chosen, 0);
    listing_ = false;
    if (chosen < 0) {
        calendar_->Clear();
        return;
    }
    // The calendar of the read's first month, in its direction; a read kept
    // again keeps the month the user has turned to.
    const HistoryReadSummary& read = readList_[chosen];
    const HoursCalendar& shown = calendar_->Shown();
    // A read that starts in March while the user has turned to January stays at January when it is
    // listed again. The year test covers a calendar that was cleared: it has no month to keep, so
    // the read's own is shown.
    if (keepRead != 0 && read.id == keepRead && shown.year != 0)
        ShowMonth(shown.year, shown.month, shown.reverse);
    else
        ShowMonth(read.startDate.year(), read.startDate.month(), read.reverse);
}

void JournalWindow::ChooseMeter(int row)
{
    Run([this, row] {
        if (!store_ || row < 0 || row >= meterList_.size())
            return;
        // Needed when code, not a click, chooses the row. Without the flag the move would signal
        // and enter ChooseMeter a second time.
        listing_ = true;
        meters_->setCurrentCell(row, 0);
        listing_ = false;
        ListReads(0);
    });
}

// Unlike a relisting in ListReads, choosing a read always turns the calendar to the month the read
// starts in, and to its direction.
void JournalWindow::ChooseRead(int row)
{
    Run([this, row] {
        if (!store_ || row < 0 || row >= readList_.size())
            return;
        listing_ = true;
        reads_->setCurrentCell(row, 0);
        listing_ = false;
        const HistoryReadSummary& read = readList_[row];
        ShowMonth(read.startDate.year(), read.startDate.month(), read.reverse);
    });
}

void JournalWindow::ShowMonth(int year, int month, bool reverse)
{
    Run([this, year, month, reverse] {
        const HistoryMeter* meter = ChosenMeter();
        if (!store_ || !meter)
            return;
        // The hours are asked for by meter and not by read, so the month shows what all the
        // meter's reads have given, not just the chosen one.
        const HistoryHoursInRange range = store_->Hours(meter->id, MonthFirstHour(year, month), MonthLastHour(year, month));
        // The present moment comes from the replaceable Now, so the border between hours over and
        // hours still to come follows the clock that was set.
        calendar_->Show(MonthCalendar(year, month, reverse, range.hours, LastHourOver(Now())));
    });
}

void JournalWindow::OpenChosenRead()
{
    Run([this] {
        const HistoryMeter* meter = ChosenMeter();
        const HistoryReadSummary* read = ChosenRead();
        // A double click on a read comes here without passing the button, so openAllowed_ has to
        // be tested again even though the button is disabled.
        if (!store_ || !meter || !read || !openAllowed_ || !OnOpenRead)
            return;
        const std::int64_t meterId = meter->id;
        // The read is loaded before the callback is entered; if loading raises, the main window is
        // not called and Run shows the error.
        OnOpenRead(store_->LoadRead(read->id), meterId);
    });
}

void JournalWindow::ToggleChosenWrong()
{
    Run([this] {
        const HistoryReadSummary* read = ChosenRead();
        if (!store_ || !read)
            return;
        // Copied because ListReads replaces readList_, which read points into.
        const std::int64_t id = read->id;
        store_->MarkWrong(id, !read->markedWrong);
        // Lists again for the new mark and label, and fetches the month's hours anew, since a
        // wrong read does not count in them. Passing the id keeps the row and the month in view.
        ListReads(id);
    });
}

void JournalWindow::SaveCopy()
{
    Run([this] {
        if (!store_)
            return;
        const HistoryLocation& location = store_->Location();
        // Only a history in a file can be copied from here; for a server the user gets the notice
        // and the action ends.
        if (location.kind == HistoryLocation::Kind::PostgreSQL) {
            const QString notice = QStringLiteral("Журнал чтений на сервере PostgreSQL (%1) копируют средствами "
                                                  "сервера, например pg_dump.")
                                       .arg(location.Name());
            if (ShowNotice)
                ShowNotice(notice);
            else
                QMessageBox::information(this, windowTitle(), notice);
            return;
        }
        // The suggested name carries the day: on 5 March 2024 it is qlm-history_2024-03-05.sqlite.
        const QString path = AskSaveFileName(
            this, QStringLiteral("Сохранить копию журнала"),
            QStringLiteral("qlm-history_%1.sqlite").arg(Now().date().toString(QStringLiteral("yyyy-MM-dd"))),
            QStringLiteral("Журнал чтений (*.sqlite)"), QStringLiteral("sqlite"));
        // An empty path means that the user chose no file.
        if (path.isEmpty())
            return;
        store_->CopyTo(path);
        // Reached only when CopyTo did not raise, so a folder where the copy failed is not
        // remembered.
        RememberSaveFolder(path);
    });
}

void JournalWindow::SetOpenAllowed(bool allowed)
{
    openAllowed_ = allowed;
    UpdateButtons();
}

// Works everything out from the current state, so it can be called after any change and in any
// order.
void JournalWindow::UpdateButtons()
{
    const HistoryReadSummary* read = ChosenRead();
    open_->setEnabled(read && openAllowed_);
    wrong_->setEnabled(read != nullptr);
    // The label names what the next click will do, not the present mark.
    wrong_->setText(read && read->markedWrong ? QStringLiteral("Снять отметку «ошибочное»")
                                              : QStringLiteral("Отметить ошибочным"));
    refresh_->setEnabled(store_ != nullptr);
    copy_->setEnabled(store_ != nullptr);
}

// Null when no row is current or the row lies beyond the list. The pointer holds only until
// meterList_ is next replaced, so callers that list again copy the id first.
const HistoryMeter* JournalWindow::ChosenMeter() const
{
    const int row = meters_->currentRow();
    return row >= 0 && row < meterList_.size() ? &meterList_[row] : nullptr;
}

const HistoryReadSummary* JournalWindow::ChosenRead() const
{
    const int row = reads_->currentRow();
    return row >= 0 && row < readList_.size() ? &readList_[row] : nullptr;
}

// The lists stay filled, but the actions test store_ and do nothing until ShowHistory opens a
// history again.
void JournalWindow::closeEvent(QCloseEvent* event)
{
    // A closed journal holds no connection to the history.
    store_.reset();
    event->accept();
}
