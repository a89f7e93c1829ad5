#include "journal_menu.h"

#include "form1.h"
#include "history_setting.h"
#include "journal_window.h"
#include "kept_read_in_window.h"
#include "widgets/string_grid.h"

#include "link/link_choice.h"

#include <QAction>
#include <QComboBox>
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
        // The journal window's own copy of its history, from the window's
        // menu: the journal opens, and its copy button's save runs.
        copy_ = new QAction(QStringLiteral("Сохранить копию журнала…"), this);
        copy_->setObjectName(QStringLiteral("actionJournalCopy"));
        connect(copy_, &QAction::triggered, this, [this] {
            form_.Guard([this] {
                Open();
                if (window_)
                    window_->SaveCopy();
            });
        });
        QPointer<JournalMenu> self(this);
        form.Gate().OnHeldChanged([self](bool held) {
            if (self && self->window_)
                self->window_->SetOpenAllowed(!held);
        });
    }

    ~JournalMenu() override { delete window_; }

private:
    void Open()
    {
        if (!window_) {
            // A window of its own, not one over the main window: a child
            // window would stay on top of the read it opens there.
            window_ = new JournalWindow(nullptr);
            TForm1* form = &form_;
            window_->Now = [form] { return form->Now(); };
            // A number the history keeps without a note has the one the
            // phone book gives it.
            window_->NoteOfNumber = [form](const QString& number) {
                for (int i = 0; i < form->telefon->count(); ++i) {
                    const LinkChoice entry = LinkChoiceOf(form->telefon->itemText(i));
                    if (entry.Dials() && entry.dial.Dialable() && entry.dial.number == number)
                        return entry.dial.note;
                }
                return QString();
            };
            QPointer<JournalWindow> journal = window_;
            window_->OnOpenRead = [form, journal](const KeptRead& read, std::int64_t meterId) {
                form->Guard([&] { ShowKeptReadInWindow(*form, read, meterId); });
                if (!form->Shown.fromHistory || form->Shown.fromHistory->readId != read.id)
                    return; // not opened: the journal stays where it is
                // The read is shown in the main window: that window comes forward.
                if (journal)
                    journal->lower();
                form->raise();
                form->activateWindow();
            };
        }
        // Where the window's messages are recorded (a test), the journal's go too;
        // otherwise they are boxes over the journal.
        window_->ShowErrorMessage = form_.ShowErrorMessage;
        window_->ShowNotice = form_.ShowErrorMessage;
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
    QAction* copy_;
    // Becomes null by itself if the window is destroyed; Open then creates a new one.
    QPointer<JournalWindow> window_;
};

} // namespace

void AttachJournal(TForm1& form)
{
    // The form is the parent and deletes it.
    new JournalMenu(form);
}
