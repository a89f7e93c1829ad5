/*
 * Gives the current-data group a context menu action that opens the live watch, and gives that
 * watch its way into the window. WindowWatchLink passes the watch's requests on to the form: flow
 * gate, guard, reconnect, readings and texts. WatchMenu holds that link as a member and hands
 * LiveWatch a reference to it, so the watch has to be destroyed before the menu object. The action
 * follows the form's gate, and the form's close event shuts the watch down.
 */
#include "watch_menu.h"

#include "byte_line.h"
#include "form1.h"
#include "live_watch.h"
#include "meter_engine.h"
#include "protocol/request_frames.h"
#include "save_dialog.h"
#include "watch_link.h"
#include "watch_window.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>

namespace {

// The watch's way into the window: its flow lock, its guard, its reconnect
// and its exchange with the current readings' requests.
class WindowWatchLink : public WatchLink {
public:
    explicit WindowWatchLink(TForm1& form) : form_(form) {}

    bool Busy() const override { return form_.Gate().Held(); }

    // Unlike FlowLock, nothing here releases the gate on scope exit: a Hold(true) needs its own
    // Hold(false), also when the work between them fails.
    void Hold(bool held) override
    {
        if (held)
            form_.Gate().Acquire(nullptr);
        else
            form_.Gate().Release();
    }

    bool Run(const std::function<void()>& step) override
    {
        // Set only after step() has returned, so a step that throws inside Guard cannot be
        // reported as done.
        bool done = false;
        form_.Guard([&] {
            step();
            done = true;
        });
        return done;
    }

    bool Reconnect(QString* why) override
    {
        // ShowConnect returns normally for this failure, so it is turned into a text here; a
        // cancelled dial leaves as FlowCancelled instead. *why is written only in this branch: a
        // false from the port check below leaves it as the caller set it.
        if (form_.Reconnect().failure == ReadFailure::ModemNotConnected) {
            *why = LinkReachText(LinkReach::ModemNotConnected);
            return false;
        }
        return form_.Engine().Port().Connected();
    }

    ReadingAnswer Read(int index) override
    {
        const std::optional<QString> field = form_.Engine().AskReading(index);
        ReadingAnswer answer;
        // An unanswered request gives an empty field too, so callers must test answered and not
        // the text.
        answer.answered = field.has_value();
        answer.field = field.value_or(QString());
        return answer;
    }

    bool Closing() const override { return form_.Closing(); }
    QDateTime Now() const override { return form_.Now(); }
    QString SerialText() const override { return form_.nomerqlm->text(); }
    QString CallText() const override { return form_.CallText(); }

    QString AskLogFile(QWidget* parent, const QString& proposedName) override
    {
        // The log grows: an existing file is appended to, not replaced, so
        // choosing one asks nothing more.
        QFileDialog dialog(parent, QStringLiteral("Записать наблюдение"), LastSaveFolder(),
                           QStringLiteral("CSV (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const QString path = dialog.selectedFiles().first();
        // Reached only after an accepted choice; cancelling leaves the remembered folder alone.
        RememberSaveFolder(path);
        return path;
    }

private:
    TForm1& form_;
};

class WatchMenu : public QObject {
public:
    explicit WatchMenu(TForm1& form) : QObject(&form), form_(form), link_(form)
    {
        setObjectName(QStringLiteral("WatchMenu"));
        action_ = new QAction(QStringLiteral("Наблюдение…"), form.GroupBox6);
        action_->setObjectName(QStringLiteral("actionWatch"));
        form.GroupBox6->addAction(action_);
        form.GroupBox6->setContextMenuPolicy(Qt::ActionsContextMenu);
        form.Button1->setToolTip(QStringLiteral("Показать текущие данные по одному.\n"
                                                "Все сразу и раз за разом: правая кнопка мыши, \u00ABНаблюдение\u2026\u00BB"));
        watch_ = new LiveWatch(link_, &form);
        connect(action_, &QAction::triggered, this, [this] { watch_->Open(); });
        // The gate keeps this callback and it is not withdrawn here, so it holds a QPointer: once
        // the menu object is gone, the call does nothing.
        QPointer<WatchMenu> self(this);
        form.Gate().OnHeldChanged([self](bool held) {
            if (self)
                self->action_->setEnabled(!held);
        });
        // Closing the window ends the watch first, so no cycle is left
        // between the window and its hang-up.
        form.installEventFilter(this);
    }

    ~WatchMenu() override
    {
        // The watch uses the link, which goes with this object.
        delete watch_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Close && watch_)
            watch_->Shut();
        // The event is only observed; returning true would keep the close from reaching the form.
        return false;
    }

private:
    TForm1& form_;
    WindowWatchLink link_;
    QAction* action_;
    // The form is the watch's parent and may delete it first; the QPointer then reads null, and
    // the destructor's delete does nothing.
    QPointer<LiveWatch> watch_;
};

} // namespace

void AttachWatch(TForm1& form)
{
    new WatchMenu(form);
}
