/*
 * Lets the user edit where the history is kept and how long to wait for it, and attaches the menu
 * action that opens this dialog. The constructor fills the boxes from the settings, and accept
 * writes them back only after the location has parsed. Cancelling writes nothing.
 */
#include "history_database_dialog.h"

#include "form1.h"
#include "history_error.h"
#include "history_location.h"
#include "history/history_timeout.h"
#include "history_setting.h"
#include "widgets/string_grid.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

HistoryDatabaseDialog::HistoryDatabaseDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HistoryDatabaseDialog"));
    setWindowTitle(QStringLiteral("База журнала чтений"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("Адрес сервера PostgreSQL (postgresql://пользователь@сервер/база) или путь к файлу SQLite.\n"
                       "Пусто: свой файл, %1.\n"
                       "Пароль в адрес не пишется: его берут из ~/.pgpass.")
            .arg(QDir::toNativeSeparators(DefaultHistoryLocation().file)),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    edit_ = new QLineEdit(HistoryDatabaseSetting(), this);
    edit_->setObjectName(QStringLiteral("historyDatabase"));
    edit_->setMinimumWidth(420);
    layout->addWidget(edit_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("historyDatabaseProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();
    layout->addWidget(problem_);
    timeout_ = new QSpinBox(this);
    timeout_->setObjectName(QStringLiteral("historyTimeout"));
    // The range comes before the value, because a spin box clamps a value to the range it has at
    // that moment. The unit is seconds; ReadKeeper multiplies by 1000 for the store.
    timeout_->setRange(1, MaxHistoryTimeoutSeconds);
    timeout_->setSuffix(QStringLiteral(" с"));
    timeout_->setValue(HistoryTimeoutSetting());
    auto* waiting = new QFormLayout;
    waiting->addRow(QStringLiteral("Ждать журнал, занятый другой программой, не дольше"), timeout_);
    layout->addLayout(waiting);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &HistoryDatabaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HistoryDatabaseDialog::reject);
    layout->addWidget(buttons);
}

// Saves both settings or neither: a location that does not parse shows its reason and returns
// before the base accept, so the dialog stays open. Text of spaces alone trims to empty and skips
// the parsing.
void HistoryDatabaseDialog::accept()
{
    const QString value = edit_->text().trimmed();
    if (!value.isEmpty()) {
        try {
            // The result is dropped; the call matters only for the error it throws.
            ParseHistoryLocation(value);
        } catch (const HistoryError& error) {
            problem_->setText(error.fullText());
            problem_->show();
            return;
        }
    }
    // Reads already queued in ReadKeeper carry their own location and time-out, so a change
    // applies to reads queued later.
    SetHistoryDatabaseSetting(value);
    SetHistoryTimeoutSetting(timeout_->value());
    QDialog::accept();
}

void AttachHistoryDatabaseMenu(TForm1& form)
{
    auto* action = new QAction(QStringLiteral("База журнала чтений\u2026"), form.StringGrid1);
    action->setObjectName(QStringLiteral("actionHistoryDatabase"));
    form.StringGrid1->addAction(action);
    QObject::connect(action, &QAction::triggered, &form, [&form] {
        // Built anew for each opening, so the boxes show the settings as they are now.
        HistoryDatabaseDialog dialog(&form);
        dialog.exec();
    });
    // The guarded pointer covers the gate calling back after the action has been deleted with the
    // grid.
    form.Gate().OnHeldChanged([action = QPointer<QAction>(action)](bool held) {
        if (action)
            action->setEnabled(!held);
    });
}
