#pragma once

#include "history/kept_read.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <optional>

// How the history's values travel to and from its columns, the same on both
// stores: texts for links, endings and dates, milliseconds for times, NULL
// for what the meter did not answer.
namespace history_values {

inline QVariant Null(QMetaType type)
{
    return QVariant(type);
}

// Qt binds a null QString as NULL: a text that is there, even empty, must
// not be one.
inline QString Present(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

template <typename T>
QVariant Optional(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : Null(QMetaType::fromType<T>());
}

inline QVariant Optional(const std::optional<QString>& value)
{
    return value ? QVariant(Present(*value)) : Null(QMetaType::fromType<QString>());
}

// Texts the program may not have: empty is NULL.
inline QVariant Text(const QString& text)
{
    return text.isEmpty() ? Null(QMetaType::fromType<QString>()) : QVariant(text);
}

template <typename T>
std::optional<T> OptionalOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.value<T>();
}

inline QString LinkName(KeptLink link)
{
    switch (link) {
    case KeptLink::Direct: return QStringLiteral("direct");
    case KeptLink::Gprs: return QStringLiteral("gprs");
    case KeptLink::Modem: return QStringLiteral("modem");
    }
    return {};
}

inline KeptLink LinkOf(const QString& name)
{
    if (name == QLatin1String("gprs"))
        return KeptLink::Gprs;
    if (name == QLatin1String("modem"))
        return KeptLink::Modem;
    return KeptLink::Direct;
}

inline QString EndingName(ReadEnding ending)
{
    switch (ending) {
    case ReadEnding::Whole: return QStringLiteral("whole");
    case ReadEnding::Stopped: return QStringLiteral("stopped");
    case ReadEnding::Failed: return QStringLiteral("failed");
    case ReadEnding::LineLost: return QStringLiteral("line-lost");
    case ReadEnding::CutByPresent: return QStringLiteral("present");
    }
    return {};
}

inline ReadEnding EndingOf(const QString& name)
{
    if (name == QLatin1String("stopped"))
        return ReadEnding::Stopped;
    if (name == QLatin1String("failed"))
        return ReadEnding::Failed;
    if (name == QLatin1String("line-lost"))
        return ReadEnding::LineLost;
    if (name == QLatin1String("present"))
        return ReadEnding::CutByPresent;
    return ReadEnding::Whole;
}

// A read's kind as qlm_read.read_kind names it; a read kept by a program
// of an earlier minor has none, and its day_mode tells.
inline QString ReadKindName(const KeptRead& read)
{
    return read.range ? QStringLiteral("range") : read.dayMode ? QStringLiteral("day") : QStringLiteral("month");
}

inline bool IsRangeKind(const QVariant& kind)
{
    return kind.toString() == QLatin1String("range");
}

inline QString DateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

inline QDate DateOf(const QVariant& text)
{
    return QDate::fromString(text.toString(), QStringLiteral("yyyy-MM-dd"));
}

inline QDateTime TimeOf(const QVariant& ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

inline QString ReasonOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText().trimmed();
}

} // namespace history_values
