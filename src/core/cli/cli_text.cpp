/*
 * Chooses a translation for the command line's texts and looks them up in it. The language names
 * come from the environment by way of CliLanguagesOf, UseCliLanguage loads the first one that
 * fits, and CliText then reads the translator they share without a lock, so the choice must be
 * finished before other threads ask for texts.
 */
#include "cli_text.h"

#include <QFile>
#include <QTranslator>

#include <memory>

namespace {

// The translator in use, set once by UseCliLanguage before any text is asked.
std::unique_ptr<QTranslator>& Translator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// "ru_RU.UTF-8@euro" -> "ru_RU".
QString WithoutCodeset(QString name)
{
    name = name.section(QLatin1Char('@'), 0, 0);
    return name.section(QLatin1Char('.'), 0, 0);
}

} // namespace

QString CliText(const char* context, const char* source, const char* disambiguation, int n)
{
    if (const auto& translator = Translator()) {
        QString text = translator->translate(context, source, disambiguation, n);
        // The translator gives an empty string for a text it does not hold, and the English source
        // is used then.
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

QStringList CliLanguagesOf(const QString& lcAll, const QString& lcMessages, const QString& lang,
                           const QString& language)
{
    QString locale;
    // The first variable that is set decides, even if it is "C": LC_ALL=C with LANG=ru_RU.UTF-8
    // gives the source texts.
    for (const QString& candidate : {lcAll, lcMessages, lang}) {
        if (!candidate.isEmpty()) {
            locale = candidate;
            break;
        }
    }
    locale = WithoutCodeset(locale);
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX"))
        return {};
    QStringList languages;
    for (const QString& entry : language.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = WithoutCodeset(entry);
        if (!name.isEmpty() && !languages.contains(name))
            languages.append(name);
    }
    // The locale itself comes last: LANGUAGE=de:ru with LANG=ru_RU.UTF-8 gives de, ru, ru_RU.
    if (!languages.contains(locale))
        languages.append(locale);
    return languages;
}

QStringList CliLanguagesFromEnvironment()
{
    const auto variable = [](const char* name) { return qEnvironmentVariable(name); };
    return CliLanguagesOf(variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), variable("LANGUAGE"));
}

QString UseCliLanguage(const QStringList& languages)
{
    Translator().reset();
    for (const QString& name : languages) {
        // "ru_RU" is looked for as itself, then as its language alone.
        QStringList tries{name};
        if (name.contains(QLatin1Char('_')))
            tries.append(name.section(QLatin1Char('_'), 0, 0));
        // Reaching "en" ends the whole search, so a user who wants en_US before ru gets the source
        // texts even where a Russian translation exists.
        for (const QString& tried : tries) {
            // English is the source texts themselves.
            if (tried == QLatin1String("en"))
                return {};
            const QString file = QStringLiteral(":/i18n/qlm-stat_%1.qm").arg(tried);
            if (!QFile::exists(file))
                continue;
            auto translator = std::make_unique<QTranslator>();
            // A file that does not load is passed over and the next name is tried.
            if (translator->load(file)) {
                Translator() = std::move(translator);
                return tried;
            }
        }
    }
    return {};
}
