#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QList<QTranslator*> LoadQtTranslations(QCoreApplication& application, const QLocale& locale)
{
    QList<QTranslator*> installed;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" gathers qtbase and the modules; the serial port's own strings
    // are a catalogue of their own.
    for (const QString& catalogue : {QStringLiteral("qt"), QStringLiteral("qtserialport")}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(locale, catalogue, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator)) {
            installed.append(translator);
        } else {
            delete translator;
        }
    }
    return installed;
}
