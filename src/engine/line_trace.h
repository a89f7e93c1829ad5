#pragma once

#include <QString>

// What every kind of line says and traces alike, so a serial port, a TCP
// connection and a modem that called in fail with the texts the technician
// knows and trace their bytes in one form.

inline const QString kLineWriteFailed = QStringLiteral("Ошибка записи в порт");
inline const QString kLineReadFailed = QStringLiteral("Ошибка чтения из порта");
inline const QString kLineOpenRefusal = QStringLiteral("Нельзя менять свойство, пока порт открыт");

// A write of `count` bytes may take 100 ms a byte and a second more before
// the line is given up: far beyond 9600 baud's 1 ms a byte.
inline constexpr int kLineWriteMsPerByte = 100;
inline constexpr int kLineWriteMsConstant = 1000;
inline int LineWriteLimitMs(int count) { return kLineWriteMsPerByte * count + kLineWriteMsConstant; }

// The time of day a trace line starts with.
QString LineTraceStamp();
// One trace line of bytes written, read or dropped as stale, in hex.
void TraceLineBytes(const char* what, const char* bytes, qint64 count);
