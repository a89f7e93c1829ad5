/*
 * Puts a checkable item on the table's menu that stores its state as the verify setting and is
 * locked while the gate is held.
 */
#include "verify_menu.h"

#include "form1.h"
#include "verify_setting.h"
#include "widgets/string_grid.h"

#include <QAction>
#include <QPointer>

void AttachVerifyMenu(TForm1& form)
{
    auto* action = new QAction(QStringLiteral("Проверять каждое значение дважды"), form.StringGrid1);
    action->setObjectName(QStringLiteral("actionVerifyEveryValue"));
    action->setCheckable(true);
    // Set before the connection is made, so showing the stored value does not write it back.
    action->setChecked(VerifyEveryValueSetting());
    form.StringGrid1->addAction(action);
    QObject::connect(action, &QAction::toggled, &form, [](bool on) { SetVerifyEveryValueSetting(on); });
    form.Gate().OnHeldChanged([action = QPointer<QAction>(action)](bool held) {
        if (action)
            action->setEnabled(!held);
    });
}
