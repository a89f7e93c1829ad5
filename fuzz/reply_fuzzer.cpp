// Fuzzes what the program does with the bytes a meter (or line noise) sends:
// the search for the reply field, the four ways a field is read, and the
// per-record statistics step fed with whatever those give.
//
// Input: byte 0 is the meter number, byte 1 the record count of the read,
// the rest is a stream of replies, each the bytes of one exchange (up to 40).

#include "archive/record_statistics.h"
#include "archive/volume_texts.h"
#include "protocol/field_parse.h"
#include "protocol/reply_field.h"
#include "qlm_error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int meterNumber = data[0];
    const int lastRecordNo = data[1] % 40;
    data += 2;
    size -= 2;

    ReadSums sums;
    int recordNo = 0;
    while (size > 0 && recordNo <= lastRecordNo) {
        const std::size_t chunk = std::min<std::size_t>(size, 40);
        const QByteArrayView arrived(reinterpret_cast<const char*>(data), qsizetype(chunk));
        data += chunk;
        size -= chunk;

        // Whatever a need asks, its answer is a whole field of the reply
        // that gives it.
        for (const FieldNeed need : {FieldNeed::Number, FieldNeed::Volume, FieldNeed::HoursMinutes}) {
            const auto answer = FindReplyField(arrived, meterNumber, need);
            if (answer && (answer->text.size() != 8 || !FieldMeets(answer->text, need)))
                __builtin_trap();
        }
        const auto field = FindReplyField(arrived, meterNumber);
        if (!field)
            continue;
        if (field->text.size() != 8 || field->pos < 1 || field->pos > qsizetype(chunk) - 8)
            __builtin_trap();
        try {
            (void)ParseStrictNumber(field->text);
        } catch (const ConversionError&) {
        }
        (void)ParseNumberWithoutTrailingSpaces(field->text);
        const float volume = ParseNumberOrZero(field->text);
        (void)ApplyRecordVolume(true, sums, volume, recordNo, lastRecordNo);
        const HoursMinutes time = ParseHoursMinutes(field->text);
        (void)ApplyRecordTime(true, sums, time, recordNo, lastRecordNo);
        (void)FormatVolume(volume, VolumeDigits(volume));
        ++recordNo;
    }
    (void)TotalsRow(data[-1] & 1, recordNo, sums);
    return 0;
}
