/*
 * Builds the text of the about box and shows it in a modal message box. The paths are looked up at
 * each call, so the text follows the settings of the moment.
 */
#include "about_box.h"

#include "history_error.h"
#include "history_setting.h"
#include "phonebook_location.h"
#include "program_settings.h"

#include <QDir>
#include <QMessageBox>

QString AboutText()
{
    QString history;
    try {
        history = QDir::toNativeSeparators(HistoryLocationSetting().Name());
    } catch (const HistoryError& error) {
        // The setting names no usable history: what it says, and why not.
        history = HistoryDatabaseSetting() + QStringLiteral(" (") + error.fullText() + QLatin1Char(')');
    }
    // One arg() call fills all four places in a single pass, so a path that itself contains "%1"
    // is not substituted again.
    return QStringLiteral("qlm-stat %1\n"
                          "Программа для снятия статистики с QLM-A\n\n"
                          "Телефонная книга: %2\n"
                          "Настройки: %3\n"
                          "Журнал чтений: %4")
        .arg(QStringLiteral(QLM_PROGRAM_VERSION), QDir::toNativeSeparators(PhoneBookPath()),
             QDir::toNativeSeparators(ProgramSettings().fileName()), history);
}

void ShowAboutBox(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("О программе"), AboutText(), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    // Lets the user select and copy the paths.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}
