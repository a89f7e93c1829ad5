#include "line_address.h"

#include <QRegularExpression>

namespace {

const QString kTcpScheme = QStringLiteral("tcp://");
const QString kModemIdScheme = QStringLiteral("modem-id:");

// "host:port" or "[v6]:port"; false when either part is missing or the
// port is out of range.
bool ParseHostPort(const QString& rest, QString& host, quint16& port)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:\[([0-9A-Fa-f:.%A-Za-z]+)\]|([^\[\]:/\s]+)):([0-9]{1,5})/?$)"));
    const QRegularExpressionMatch match = pattern.match(rest);
    if (!match.hasMatch())
        return false;
    const int number = match.captured(3).toInt();
    if (number < 1 || number > 65535)
        return false;
    host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    port = quint16(number);
    return true;
}

} // namespace

LineAddress ParseLineAddress(const QString& text)
{
    LineAddress line;
    line.kind = LineAddress::Kind::SerialPort;
    line.path = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(kTcpScheme, Qt::CaseInsensitive)
        && ParseHostPort(trimmed.mid(kTcpScheme.size()), line.host, line.port))
        line.kind = LineAddress::Kind::Tcp;
    // The identifier is the modem's own text: taken as written after the
    // scheme, blanks around the whole text aside.
    if (trimmed.startsWith(kModemIdScheme, Qt::CaseInsensitive) && trimmed.size() > kModemIdScheme.size()) {
        line.kind = LineAddress::Kind::ModemId;
        line.modemId = trimmed.mid(kModemIdScheme.size());
    }
    return line;
}
