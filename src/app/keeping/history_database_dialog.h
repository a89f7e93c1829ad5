#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;
class TForm1;

// Where the window keeps its reads: a PostgreSQL URI for a team's shared
// history, or an SQLite file; empty for the user's own file. What is typed
// is checked as the command line's --database is (a password in the URI is
// refused: it belongs in ~/.pgpass) before it goes into the settings; a
// refused text stays in the box with the reason below it. Below it, how long
// the history may be waited for when another program holds its lock.
class HistoryDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit HistoryDatabaseDialog(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QLabel* Problem() const { return problem_; }
    QSpinBox* Timeout() const { return timeout_; }

    void accept() override;

private:
    QLineEdit* edit_;
    QLabel* problem_;
    QSpinBox* timeout_;
};

// "База журнала чтений…" on the statistics table's menu opens the dialog;
// disabled while a flow holds the window.
void AttachHistoryDatabaseMenu(TForm1& form);
