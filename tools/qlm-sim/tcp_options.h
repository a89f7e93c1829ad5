#pragma once

#include "delay_line.h"
#include "tcp_modem.h"

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

// qlm-sim's options for serving its lines over TCP: as a converter
// (--tcp-listen) or as a modem that calls in (--tcp-connect), over a network
// with a latency of its own.
QList<QCommandLineOption> TcpOptions();

// Checks that the TCP options given go together; raises UsageError.
void CheckTcpOptions(const QCommandLineParser& parser);

// The network in front of line `index` (from 0): --latency-ms and
// --jitter-ms, the jitter drawn from --fault-seed + index. Raises UsageError.
DelayLine::Settings NetworkSettings(const QCommandLineParser& parser, int index);

// The modem in front of line `index` of `lines`: with several lines each
// registers as the identifier followed by its number from 1. Raises
// UsageError.
TcpModem::Settings ModemSettings(const QCommandLineParser& parser, int index, int lines);

// How a modem's registration is shown on the line it prints when it has
// registered: as text, or as 0x and hex when it was given as hex.
QString RegistrationShown(const QCommandLineParser& parser, const QByteArray& registration);
