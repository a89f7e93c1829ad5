#pragma once

#include <QString>
#include <QStringList>

// The command line's own texts in the user's language. They are written in
// English in the code, each through CliText with a context (the area that
// shows it), and translated in translations/qlm-stat_<lang>.ts, which the
// build turns into the .qm files built into the program. The meter's, the
// table's and the summary's Russian texts are the system's own and are never
// passed through it.

// The translation of `source` (UTF-8) in `context`, or `source` itself when
// no language is in use or it has no translation. lupdate finds every call
// by its name (translations/CMakeLists.txt). Safe from any thread once the
// language is chosen.
QString CliText(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// The languages the user asks for, most wanted first, as the C library
// chooses the messages' language: the first set of LC_ALL, LC_MESSAGES and
// LANG names the locale; "C", "POSIX" or none mean the source texts; any
// other locale takes LANGUAGE's list first when that is set. Each entry is
// a locale name without its codeset ("ru_RU", "ru").
QStringList CliLanguagesOf(const QString& lcAll, const QString& lcMessages, const QString& lang,
                           const QString& language);

// The same from the process's environment.
QStringList CliLanguagesFromEnvironment();

// Chooses the first of `languages` the program holds a translation for
// (":/i18n/qlm-stat_<name>.qm"), or the source texts when it holds none.
// Called once, before the texts are used and before threads start. Gives
// the translation's language, empty for the source texts.
QString UseCliLanguage(const QStringList& languages);
