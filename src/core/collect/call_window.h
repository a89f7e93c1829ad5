#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// When a meter may be called: from a time of day up to (not including)
// another, past midnight when it ends earlier than it starts
// ("22:00-04:00" runs from 22:00 to 04:00 of the next day).
struct CallWindow {
    int fromMinute = 0; // minutes since midnight, 0 to 1439
    int toMinute = 0;

    bool Contains(QTime time) const;
    // "01:00-05:00"
    QString Text() const;
    bool operator==(const CallWindow&) const = default;
};

// "HH:MM" (or "H:MM"), 00:00 to 23:59; nothing for any other text.
std::optional<QTime> ParseClockTime(const QString& text);

// "HH:MM-HH:MM"; nothing for any other text or for a window that ends where
// it starts.
std::optional<CallWindow> ParseCallWindow(const QString& text);

// The next moment after `now` at which the clock shows `time` (the start of
// that minute): today when it is still to come, otherwise tomorrow.
QDateTime NextClockTime(const QDateTime& now, QTime time);

// When the window next opens after `now`; `now` itself when it is open.
QDateTime WindowOpening(const CallWindow& window, const QDateTime& now);
