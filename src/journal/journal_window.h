#pragma once

#include "history/history_lists.h"
#include "history/kept_read.h"
#include "history_location.h"

#include <QDateTime>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class HistoryStore;
class HoursCalendarView;
class QLabel;
class QPushButton;
class QTableWidget;

// The journal of reads: the meters the history holds, the reads of the
// chosen one and a calendar of the hours it holds. A read can be opened into
// the main window, marked wrong (it stays, but leaves the hours) or cleared
// of that mark; an SQLite history can be copied while it is in use. The
// history stays open while the window is shown.
class JournalWindow : public QWidget {
    Q_OBJECT
public:
    explicit JournalWindow(QWidget* parent = nullptr);
    ~JournalWindow() override;

    // Opens the history at `location` and lists its meters, the first one
    // chosen. Raises HistoryError when it cannot be opened or read; the
    // window then shows nothing of a history.
    void ShowHistory(const HistoryLocation& location);
    // Lists the meters and reads again, keeping the ones chosen.
    void Refresh();

    // Whether the main window can take a read now (no flow holds it).
    void SetOpenAllowed(bool allowed);

    void ChooseMeter(int row);
    void ChooseRead(int row);
    void ShowMonth(int year, int month, bool reverse);
    void OpenChosenRead();
    void ToggleChosenWrong();
    void SaveCopy();

    QTableWidget* MetersTable() const { return meters_; }
    QTableWidget* ReadsTable() const { return reads_; }
    HoursCalendarView* Calendar() const { return calendar_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* WrongButton() const { return wrong_; }
    QPushButton* CopyButton() const { return copy_; }

    // What opens a read in the main window: the read as kept and its meter.
    std::function<void(const KeptRead& read, std::int64_t meterId)> OnOpenRead;
    // Where errors and notices go: message boxes unless set.
    std::function<void(const QString&)> ShowErrorMessage;
    std::function<void(const QString&)> ShowNotice;
    // The note of a dialled number, for a meter the history keeps without
    // one (kept before notes were kept): the phone book's, empty if none.
    std::function<QString(const QString& number)> NoteOfNumber;
    // "Now", for the hours of the calendar that are not over yet.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs one action of the window: an error it raises is shown.
    void Run(const std::function<void()>& action);
    void ShowError(const QString& text);
    void ListMeters(std::int64_t keepMeter, std::int64_t keepRead);
    void ListReads(std::int64_t keepRead);
    void UpdateButtons();
    const HistoryMeter* ChosenMeter() const;
    const HistoryReadSummary* ChosenRead() const;

    std::unique_ptr<HistoryStore> store_;
    QList<HistoryMeter> meterList_;
    QList<HistoryReadSummary> readList_;
    bool openAllowed_ = true;
    bool listing_ = false; // the lists are being filled: their choice signals mean nothing

    QLabel* location_;
    QTableWidget* meters_;
    QTableWidget* reads_;
    HoursCalendarView* calendar_;
    QPushButton* open_;
    QPushButton* wrong_;
    QPushButton* refresh_;
    QPushButton* copy_;
};
