#pragma once

#include "test_programs.h"

#include <QDate>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QTime>

// The present of the programs the tests start: the meter's archive holds the
// year before it, and the tests read October and November 2014.
inline const QDateTime ProgramPresent(QDate(2015, 3, 10), QTime(12, 0));

// The environment with the program's clock starting at `present` and running
// on from there (libfaketime). The monotonic clock, which times the
// program's waits, stays the machine's.
inline QProcessEnvironment WithPresent(QProcessEnvironment environment, const QDateTime& present = ProgramPresent)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), FakeTimeLibraryPath());
    environment.insert(QStringLiteral("FAKETIME"),
                       QLatin1Char('@') + present.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // A sanitized build's runtime need not come first: the library only
    // stands in for the clock calls.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    return environment;
}
