/*
 * Parses the meter addresses given on the command line, either a list with ranges or a single
 * address. Both entry points hand each number to AddressIn, which checks its form and range and
 * raises UsageError quoting the user's text.
 */
#include "cli/address_list.h"

#include "cli/cli_text.h"
#include "cli/usage_error.h"

namespace {

int AddressIn(const QString& piece, const QString& whole)
{
    bool ok = false;
    const int address = piece.toInt(&ok);
    // toInt accepts a leading plus, so "+5" has to be refused separately; "-5" parses and falls to
    // the range check.
    if (!ok || piece.startsWith(QLatin1Char('+')))
        throw UsageError(CliText("usage", "\"%1\" is not an address in \"%2\"").arg(piece, whole));
    if (address < MinMeterAddress || address > MaxMeterAddress)
        throw UsageError(CliText("usage", "address %1 is outside %2..%3").arg(address).arg(MinMeterAddress).arg(MaxMeterAddress));
    return address;
}

} // namespace

QList<int> ParseAddressList(const QString& text)
{
    QList<int> addresses;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString& raw : pieces) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            throw UsageError(CliText("usage", "empty item in the address list \"%1\"").arg(text));
        // The search skips the first character, so "-3" stays one number and is reported as out of
        // range, while "1-5" splits at index 1.
        const qsizetype dash = piece.indexOf(QLatin1Char('-'), 1);
        int first = 0;
        int last = 0;
        if (dash < 0) {
            first = last = AddressIn(piece, text);
        } else {
            first = AddressIn(piece.left(dash).trimmed(), text);
            last = AddressIn(piece.mid(dash + 1).trimmed(), text);
            if (last < first)
                throw UsageError(CliText("usage", "the range \"%1\" runs backwards").arg(piece));
        }
        for (int address = first; address <= last; ++address) {
            if (!addresses.contains(address))
                addresses.append(address);
        }
    }
    return addresses;
}

int ParseAddress(const QString& text)
{
    return AddressIn(text.trimmed(), text);
}
