#pragma once

#include <QProcessEnvironment>
#include <QString>

// `environment` with the program's messages in `locale` ("C.UTF-8",
// "ru_RU.UTF-8"): LANG set, and LC_ALL, LC_MESSAGES and LANGUAGE, which
// would take precedence, removed. An empty `locale` leaves it as it is.
inline QProcessEnvironment InLanguage(QProcessEnvironment environment, const QString& locale)
{
    if (locale.isEmpty())
        return environment;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), locale);
    return environment;
}
