/*
 * Gives trace lines their time stamp and hex form; the bytes are converted only while the link
 * category's debug output is on.
 */
#include "line_trace.h"

#include "byte_line.h"

#include <QByteArray>
#include <QTime>

QString LineTraceStamp()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

void TraceLineBytes(const char* what, const char* bytes, qint64 count)
{
    if (!lcLink().isDebugEnabled())
        return;
    // Bytes 0x01 0xAF show as "01 af", none as "-".
    const QByteArray hex = count > 0 ? QByteArray(bytes, count).toHex(' ') : QByteArrayLiteral("-");
    qCDebug(lcLink).noquote() << LineTraceStamp() << what << QString::number(count).rightJustified(3)
                              << QString::fromLatin1(hex);
}
