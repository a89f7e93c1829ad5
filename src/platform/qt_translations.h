#pragma once

#include <QList>
#include <QLocale>

class QCoreApplication;
class QTranslator;

// Installs Qt's own translations for `locale` (its dialogs, the buttons of
// its message boxes, its error strings), from the folder Qt keeps them in.
// The program's texts are its own and do not go through them. Gives the
// translators installed, none when Qt has no translation for the locale.
QList<QTranslator*> LoadQtTranslations(QCoreApplication& application, const QLocale& locale);
