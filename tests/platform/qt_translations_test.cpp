#include "form_fixture.h"
#include "qt_translations.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

class QtTranslationsTest : public FormFixture {
protected:
    void TearDown() override
    {
        for (QTranslator* translator : installed_) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        FormFixture::TearDown();
    }

    QList<QTranslator*> installed_;
};

// Qt's own texts: a dialog button, the detail line of an error.
QStringList QtTexts()
{
    return {QCoreApplication::translate("QPlatformTheme", "Cancel"),
            QCoreApplication::translate("QIODevice", "Unknown error"),
            QCoreApplication::translate("QFileDialog", "Save As")};
}

} // namespace

// Under a Russian system locale Qt speaks Russian; the program's own texts
// stay as they are. A locale Qt has no translation for changes nothing.
TEST_F(QtTranslationsTest, QtsOwnTextsFollowTheSystemsLanguage)
{
    const QStringList english{"Cancel", "Unknown error", "Save As"};
    ASSERT_EQ(QtTexts(), english);

    installed_ = LoadQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(QtTexts(), english);

    installed_ += LoadQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_FALSE(installed_.isEmpty()) << "Qt's Russian translations are not installed (qt6-translations-l10n)";
    EXPECT_EQ(QtTexts(), (QStringList{"Отмена", "Неизвестная ошибка", "Сохранить как"}));

    TForm1& form = StartForm();
    EXPECT_EQ(form.btnConnect->text(), QStringLiteral("Connect"));
    EXPECT_EQ(form.ButtonM->text(), QStringLiteral("За месяц"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Программа для снятия  статистики с QLM-A  (версия 1.6)"));
}
