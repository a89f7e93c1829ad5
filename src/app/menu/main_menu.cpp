/*
 * Fills the form's menu bar. Items reach existing behaviour in three ways: Shared puts an action
 * found by object name into the menu too, Pressing clicks a button, and NewAction makes an action
 * whose handler is connected by the caller. EnabledAsControl keeps an item's enabled state equal
 * to that of its control. As Shared looks its actions up while the menus are built, they must
 * already exist under the form when AttachMainMenu runs.
 */
#include "main_menu.h"

#include "about_box.h"
#include "form1.h"
#include "results_export.h"
#include "scale/window_scale.h"
#include "scale/window_settings.h"
#include "scope_guard.h"
#include "widgets/string_grid.h"
#include "window/window_room.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// An action enabled exactly while its control is: a button the flow gate
// disables, or the link box the phone book editor opens from.
class EnabledAsControl : public QObject {
public:
    // Takes the control's state now and follows its changes afterwards. It is a child of the
    // action, so it goes when the action does and needs no other owner.
    EnabledAsControl(QAction* action, QWidget* control) : QObject(action), action_(action)
    {
        action->setEnabled(control->isEnabled());
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event after the state has changed, also when a parent widget was disabled,
        // so isEnabled() already gives the new value.
        if (event->type() == QEvent::EnabledChange)
            action_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    QAction* action_;
};

QAction* NewAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys = {})
{
    auto* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    return action;
}

// An action that presses `button`, as a click on it does.
QAction* Pressing(QMenu* menu, const char* name, const QString& text, QPushButton* button,
                  const QKeySequence& keys = {})
{
    QAction* action = NewAction(menu, name, text, keys);
    // click() does nothing on a disabled button, so the item cannot start what the button would
    // refuse.
    QObject::connect(action, &QAction::triggered, button, &QPushButton::click);
    new EnabledAsControl(action, button);
    return action;
}

// The action a control's context menu already has, in this menu too; the
// shortcut, where given, then works anywhere in the window.
QAction* Shared(TForm1& form, QMenu* menu, const char* name, const QKeySequence& keys = {})
{
    // The name must match the action's objectName exactly, as "actionWatch" does in the watch's
    // menu. With no match the item is left out without an error.
    auto* action = form.findChild<QAction*>(QLatin1String(name));
    if (!action)
        return nullptr;
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // addAction() does not take ownership: the action stays with its first parent, and both menus
    // show the same text and enabled state.
    menu->addAction(action);
    return action;
}

// "Отчет" pressed with the report going to a PDF file or to the printer.
void PressReport(TForm1& form, bool toPdfFile)
{
    // A disabled button would ignore the click, so the target is not touched at all.
    if (!form.Button2->isEnabled())
        return;
    // An optional, so that "no override" can be put back as well as an earlier true or false.
    const std::optional<bool> before = form.Export->ReportTargetOverride();
    form.Export->OverrideReportTarget(toPdfFile);
    // click() runs its handlers before it returns, so the override holds for this report only; the
    // guard restores the earlier value on any way out of the function.
    const ScopeExit back([&form, before] { form.Export->OverrideReportTarget(before); });
    form.Button2->click();
}

void FileMenu(TForm1& form, QMenu* menu)
{
    Shared(form, menu, "SaveCsvAction", QKeySequence(Qt::CTRL | Qt::Key_S));
    Shared(form, menu, "SaveXlsxAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction* pdf = NewAction(menu, "actionSaveReportPdf", QStringLiteral("Сохранить отчет (PDF)…"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QObject::connect(pdf, &QAction::triggered, &form, [&form] { PressReport(form, true); });
    // The pdf and print items need their own followers, because they go through PressReport and
    // not through Pressing.
    new EnabledAsControl(pdf, form.Button2);
    QAction* print = NewAction(menu, "actionPrintReport", QStringLiteral("Печать отчета…"), QKeySequence::Print);
    QObject::connect(print, &QAction::triggered, &form, [&form] { PressReport(form, false); });
    new EnabledAsControl(print, form.Button2);
    menu->addSeparator();
    Shared(form, menu, "CopyTableAction");
    Shared(form, menu, "actionConsumptionChart");
    menu->addSeparator();
    QAction* quit = NewAction(menu, "actionQuit", QStringLiteral("Выход"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Closing ends a flow under way as the window's close button does.
    QObject::connect(quit, &QAction::triggered, &form, &QWidget::close);
}

void MeterMenu(TForm1& form, QMenu* menu)
{
    Pressing(menu, "actionConnect", QStringLiteral("Подключить"), form.btnConnect,
             QKeySequence(Qt::CTRL | Qt::Key_L));
    Pressing(menu, "actionDisconnect", QStringLiteral("Отключить"), form.btnDisconnect,
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    Shared(form, menu, "actionScanLine");
    menu->addSeparator();
    Pressing(menu, "actionReadMonth", QStringLiteral("Считать за месяц"), form.ButtonM);
    Pressing(menu, "actionReadDay", QStringLiteral("Считать за сутки"), form.ButtonS);
    menu->addSeparator();
    Pressing(menu, "actionCurrentReadings", QStringLiteral("Текущие данные"), form.Button1,
             QKeySequence(Qt::CTRL | Qt::Key_R));
    Shared(form, menu, "actionWatch");
    menu->addSeparator();
    Shared(form, menu, "actionVerifyEveryValue");
}

void JournalMenu(TForm1& form, QMenu* menu)
{
    Shared(form, menu, "actionJournal");
    Shared(form, menu, "actionHistoryDatabase");
    Shared(form, menu, "actionJournalCopy");
}

void ViewMenu(TForm1& form, QMenu* menu)
{
    auto* scales = new QActionGroup(menu);
    scales->setExclusive(true);
    // Applies the scale first and then stores it for later. The lambda is copied into the handlers
    // below, so it holds only the reference to the form, which outlives the menu.
    auto choose = [&form](int percent) {
        form.Scaling->Apply(percent);
        SetWindowScaleSetting(percent);
    };
    for (int percent : WindowScales()) {
        QAction* action = NewAction(menu, qPrintable(QStringLiteral("actionScale%1").arg(percent)),
                                    QStringLiteral("Масштаб %1 %").arg(percent),
                                    percent == 100 ? QKeySequence(Qt::CTRL | Qt::Key_0) : QKeySequence());
        action->setCheckable(true);
        action->setData(percent);
        scales->addAction(action);
        QObject::connect(action, &QAction::triggered, &form, [choose, percent] { choose(percent); });
    }
    menu->addSeparator();
    QAction* larger = NewAction(menu, "actionScaleUp", QStringLiteral("Крупнее"), QKeySequence::ZoomIn);
    // The current percent is read when the item is triggered, so each step starts from the scale
    // the window has then.
    QObject::connect(larger, &QAction::triggered, &form,
                     [&form, choose] { choose(SteppedWindowScale(form.Scaling->Percent(), 1)); });
    QAction* smaller = NewAction(menu, "actionScaleDown", QStringLiteral("Мельче"), QKeySequence::ZoomOut);
    QObject::connect(smaller, &QAction::triggered, &form,
                     [&form, choose] { choose(SteppedWindowScale(form.Scaling->Percent(), -1)); });
    // The scale shown checked is the one the window is at, however it came.
    auto show = [scales](int percent) {
        // A percent that is not in the list leaves no item checked. setChecked() does not emit
        // triggered, so marking an item does not apply the scale again.
        for (QAction* action : scales->actions())
            action->setChecked(action->data().toInt() == percent);
    };
    QObject::connect(form.Scaling, &WindowScale::Applied, menu, show);
    // The signal reports later changes only; this marks the scale the window already has.
    show(form.Scaling->Percent());
}

void PhoneBookMenu(TForm1& form, QMenu* menu)
{
    QAction* edit = NewAction(menu, "actionPhoneBook", QStringLiteral("Изменить телефонную книгу…"),
                              QKeySequence(Qt::CTRL | Qt::Key_T));
    // Opening the editor reads the phone book file and can throw FileError. The call goes through
    // Guard because an exception must not escape a slot into Qt's event loop.
    QObject::connect(edit, &QAction::triggered, &form, [&form] { form.Guard([&form] { form.ShowPhoneBookEditor(); }); });
    // As the double click on the link box: not while a flow holds it.
    new EnabledAsControl(edit, form.telefon);
}

void HelpMenu(TForm1& form, QMenu* menu)
{
    QAction* about = NewAction(menu, "actionAbout", QStringLiteral("О программе…"), QKeySequence::HelpContents);
    QObject::connect(about, &QAction::triggered, &form, [&form] { ShowAboutBox(&form); });
}

} // namespace

void AttachMainMenu(TForm1& form)
{
    QMenuBar* bar = form.MenuBar;
    FileMenu(form, bar->addMenu(QStringLiteral("&Файл")));
    MeterMenu(form, bar->addMenu(QStringLiteral("&Счётчик")));
    JournalMenu(form, bar->addMenu(QStringLiteral("&Журнал")));
    ViewMenu(form, bar->addMenu(QStringLiteral("&Вид")));
    PhoneBookMenu(form, bar->addMenu(QStringLiteral("&Телефонная книга")));
    HelpMenu(form, bar->addMenu(QStringLiteral("Спр&авка")));
}
