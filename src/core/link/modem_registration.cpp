/*
 * Collects a caller's first bytes until a line end, a pause or the size limit settles them. Feed
 * cuts the packet from what follows it, Quiet takes all that arrived as the packet, and both leave
 * the identifier to Conclude. Once Registered or Refused, the state stays as it is.
 */
#include "modem_registration.h"

ModemRegistration::ModemRegistration(QRegularExpression pattern)
{
    if (pattern.isValid() && !pattern.pattern().isEmpty())
        pattern_ = std::move(pattern);
}

ModemRegistration::State ModemRegistration::Feed(QByteArrayView bytes)
{
    if (state_ != State::Pending)
        return state_;
    // Never more than a packet and its line end is kept, whatever is sent.
    const qsizetype room = kMaxBytes + 2 - arrived_.size();
    // While Pending, arrived_ holds at most 65 bytes (64 of text and a CR), so room is at least 1.
    // Once it holds all 66, the steps below always reach a decision, so bytes in beyond are never
    // left waiting.
    arrived_.append(bytes.first(std::min(room, bytes.size())));
    const QByteArrayView beyond = bytes.sliced(std::min(room, bytes.size()));

    const qsizetype end = [&] {
        for (qsizetype i = 0; i < arrived_.size(); ++i)
            if (arrived_[i] == '\n' || arrived_[i] == '\r')
                return i;
        return qsizetype(-1);
    }();
    if (end < 0) {
        if (arrived_.size() > kMaxBytes)
            return Refuse(QStringLiteral("registration longer than %1 bytes").arg(kMaxBytes));
        return state_;
    }
    if (end > kMaxBytes)
        return Refuse(QStringLiteral("registration longer than %1 bytes").arg(kMaxBytes));
    // A CR may have its LF in the next read.
    if (arrived_[end] == '\r' && end + 1 == arrived_.size() && beyond.isEmpty())
        return state_;
    // With "867\r\nAB" end is 3 and packetEnd 5, which leaves "AB" as the rest. Other bytes after
    // a CR already belong to the rest.
    const qsizetype packetEnd = arrived_[end] == '\r' && end + 1 < arrived_.size() && arrived_[end + 1] == '\n'
                                    ? end + 2
                                    : end + 1;
    // Taken before Conclude, which clears arrived_.
    rest_ = arrived_.mid(packetEnd);
    rest_.append(beyond.toByteArray());
    return Conclude(end, packetEnd);
}

ModemRegistration::State ModemRegistration::Quiet()
{
    if (state_ != State::Pending)
        return state_;
    if (arrived_.isEmpty())
        return Refuse(QStringLiteral("empty registration"));
    // Feed stays Pending on a CR only when it is the last byte, so one at most is cut here; the
    // packet itself keeps it.
    const qsizetype content = arrived_.endsWith('\r') ? arrived_.size() - 1 : arrived_.size();
    return Conclude(content, arrived_.size());
}

ModemRegistration::State ModemRegistration::Conclude(qsizetype contentEnd, qsizetype packetEnd)
{
    packet_ = arrived_.left(packetEnd);
    const QString text = QString::fromUtf8(arrived_.left(contentEnd));
    arrived_.clear();
    if (pattern_.isValid() && !pattern_.pattern().isEmpty()) {
        const QRegularExpressionMatch match = pattern_.match(text);
        if (!match.hasMatch())
            return Refuse(QStringLiteral("registration does not match the pattern"));
        // A first group that took no part in the match captures nothing, and is refused below as
        // empty.
        id_ = pattern_.captureCount() > 0 ? match.captured(1) : match.captured(0);
    } else {
        id_ = text;
    }
    id_ = id_.trimmed();
    if (id_.isEmpty())
        return Refuse(QStringLiteral("empty registration"));
    state_ = State::Registered;
    return state_;
}

ModemRegistration::State ModemRegistration::Refuse(const QString& why)
{
    refusal_ = why;
    arrived_.clear();
    id_.clear();
    state_ = State::Refused;
    return state_;
}

QString PrintableBytes(QByteArrayView bytes)
{
    QString text;
    for (const char c : bytes) {
        // char may be signed: 0xFE would then compare as negative and print with the wrong digits.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5c, so a shown \x0d always means the byte and not
        // four typed characters.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}
