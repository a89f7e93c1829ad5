// Fuzzes what the listener does with the first bytes a peer sends and with
// a registered modem's stream: the registration packet and the heartbeat
// filter, fed in reads of the sizes the input chooses.
//
// Input: byte 0 chooses the pattern and whether the peer pauses; byte 1 the
// read size; the rest is the stream.

#include "link/heartbeat_filter.h"
#include "link/modem_registration.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const QRegularExpression patterns[] = {
        QRegularExpression(),
        QRegularExpression(QStringLiteral("IMEI=(\\d{15})")),
        QRegularExpression(QStringLiteral("[A-Z]+")),
        QRegularExpression(QStringLiteral("^(a*)*b")),
    };
    const int choice = data[0];
    const std::size_t step = std::size_t(data[1] % 70) + 1;
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    ModemRegistration registration(patterns[choice % 4]);
    qsizetype fed = 0;
    while (fed < stream.size() && registration.Current() == ModemRegistration::State::Pending) {
        const qsizetype n = std::min(qsizetype(step), stream.size() - fed);
        registration.Feed(stream.sliced(fed, n));
        fed += n;
    }
    if ((choice & 4) != 0)
        registration.Quiet();
    if (registration.Current() != ModemRegistration::State::Registered)
        return 0;
    // A registration is a bounded, non-empty text, and nothing that came
    // with it is lost or made up.
    const QByteArray packet = registration.Packet();
    if (registration.Id().isEmpty() || packet.size() > ModemRegistration::kMaxBytes + 2)
        __builtin_trap();
    if (packet + registration.Rest() != stream.first(fed))
        __builtin_trap();

    // The rest of the stream through the filter, in reads and at once, gives
    // the same bytes; each beat removed accounts for its length.
    const QByteArray beat = QByteArray::fromHex("fe01fe");
    const QByteArray rest = registration.Rest() + stream.sliced(fed).toByteArray();
    HeartbeatFilter split({beat, packet});
    QByteArray splitOut;
    for (qsizetype i = 0; i < rest.size(); i += qsizetype(step)) {
        splitOut += split.Feed(QByteArrayView(rest).sliced(i, std::min(qsizetype(step), rest.size() - i)));
        if (split.Held() >= std::max(beat.size(), packet.size()))
            __builtin_trap();
    }
    splitOut += split.Flush();
    HeartbeatFilter whole({beat, packet});
    const QByteArray wholeOut = whole.Feed(rest) + whole.Flush();
    if (splitOut != wholeOut || split.Removed() != whole.Removed())
        __builtin_trap();
    if (splitOut.size() > rest.size())
        __builtin_trap();
    return 0;
}
