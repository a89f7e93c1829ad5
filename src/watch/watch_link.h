#pragma once

#include "watch/watched_readings.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

// What the watch needs of the window that owns the meter line. The watch is
// one of the window's flows: it holds the window's flow lock from its start
// to its end, and every request goes through the window's own exchange.
class WatchLink {
public:
    virtual ~WatchLink() = default;

    // Another flow holds the window: no watch can start now.
    virtual bool Busy() const = 0;
    // Takes the window's flow lock, or lets it go.
    virtual void Hold(bool held) = 0;
    // Runs `step` as a handler of the window: an error it raises is shown
    // the window's way, and the result is false.
    virtual bool Run(const std::function<void()>& step) = 0;
    // Brings the line to the meter up as "Просмотр" does: a modem call that
    // is up is used again. False, with the status that says why, when there
    // is no line to watch the meter over (the modem did not connect).
    virtual bool Reconnect(QString* why) = 0;
    // Asks the meter for current reading `index`.
    virtual ReadingAnswer Read(int index) = 0;
    // The window is closing: the watch ends.
    virtual bool Closing() const = 0;
    virtual QDateTime Now() const = 0;
    // The serial number box: the meter the line reached.
    virtual QString SerialText() const = 0;
    // "звонок 02:35" while a modem call is up; empty otherwise.
    virtual QString CallText() const = 0;
    // Where the watch is to be logged; empty when the user cancels.
    virtual QString AskLogFile(QWidget* parent, const QString& proposedName) = 0;
};
