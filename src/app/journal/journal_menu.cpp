/*
 * Adds an action to the statistics table that opens one journal window, created at the first use
 * and shown again after that. Each opening reloads the history from the current setting. The
 * form's gate decides whether a read may be opened from the journal, both at opening and whenever
 * its held state changes.
 */
#include "journal_menu.h"

#include "form1.h"
#include "history_setting.h"
#include "journal_window.h"
#include "kept_read_in_window.h"
#include "widgets/string_grid.h"

#include <QAction>
#include <QPointer>

namespace {

class JournalMenu : public QObject {
public:
    explicit JournalMenu(TForm1& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("JournalMenu"));
        action_ = new QAction(QStringLiteral("Журнал чтений…"), form.StringGrid1);
        action_->setObjectName(QStringLiteral("actionJournal"));
        action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
        // The key works anywhere in the window, not only over the table.
        action_->setShortcutContext(Qt::WindowShortcut);
        form.StringGrid1->addAction(action_);
        connect(action_, &QAction::triggered, this, [this] { form_.Guard([this] { Open(); }); });
        // The gate keeps this callback, so a guarded pointer makes it do nothing once the menu
        // object is gone.
        QPointer<JournalMenu> self(this);
        form.Gate().OnHeldChanged([self](bool held) {
            if (self && self->window_)
                self->window_->SetOpenAllowed(!held);
        });
    }

private:
    void Open()
    {
        if (!window_) {
            window_ = new JournalWindow(&form_);
            // The callbacks capture the form itself, so they do not depend on this menu object.
            TForm1* form = &form_;
            window_->Now = [form] { return form->Now(); };
            window_->OnOpenRead = [form](const KeptRead& read, std::int64_t meterId) {
                form->Guard([&] { ShowKeptReadInWindow(*form, read, meterId); });
            };
        }
        // Where the window's messages are recorded (a test), the journal's go too;
        // otherwise they are boxes over the journal.
        window_->ShowErrorMessage = form_.ShowErrorMessage;
        window_->ShowNotice = form_.ShowErrorMessage;
        // The gate's callback reports changes only to a window that exists, so the current state
        // is fetched here.
        window_->SetOpenAllowed(!form_.Gate().Held());
        try {
            window_->ShowHistory(HistoryLocationSetting());
        } catch (...) {
            window_->hide(); // a journal of no history shows nothing
            throw;
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    TForm1& form_;
    QAction* action_;
    // Becomes null by itself if the window is destroyed; Open then creates a new one.
    QPointer<JournalWindow> window_;
};

} // namespace

void AttachJournal(TForm1& form)
{
    // The form is the parent and deletes it.
    new JournalMenu(form);
}
