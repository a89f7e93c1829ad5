#pragma once

#include <QCommandLineOption>
#include <QList>

#include <memory>

class MeterSim;
class QCommandLineParser;

// qlm-sim's command line. Every line it serves is built from the same
// options: the meter or bus, the modem in front of it, the line's pace and
// its faults.
QList<QCommandLineOption> SimOptions();

// How many lines to serve (--lines, at least 1). Raises UsageError.
int LineCount(const QCommandLineParser& parser);

// One line: a meter (or bus) on a pseudo-terminal of its own, set up as the
// options say, with state of its own. The line's index (from 0) is added to
// --fault-seed, so each line spoils answers by a stream of its own and line
// 0 spoils them as a lone line does. The log and the link are the caller's.
// Raises UsageError for an option it cannot take, std::runtime_error when
// the system gives no pseudo-terminal.
std::unique_ptr<MeterSim> MakeLine(const QCommandLineParser& parser, int index);
