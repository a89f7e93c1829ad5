/*
 * Wraps the given text as a serial port path, checking nothing.
 */
#include "line_address.h"

LineAddress ParseLineAddress(const QString& text)
{
    LineAddress line;
    line.kind = LineAddress::Kind::SerialPort;
    line.path = text;
    return line;
}
