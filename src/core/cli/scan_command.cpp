/*
 * Turns the words after the program's name into the settings of a scan, and formats a found
 * meter's line and the help. ParseScanCommand walks the arguments once, hands the values to the
 * parsers of the line address and of the read command, and raises UsageError at the first thing
 * wrong. Nothing here opens a line or prints.
 */
#include "cli/scan_command.h"

#include "cli/cli_text.h"
#include "cli/read_command.h"
#include "cli/usage_error.h"

ScanCommand ParseScanCommand(const QStringList& arguments)
{
    // value(0) gives an empty text for an empty list, so no arguments at all end in this error
    // too.
    if (arguments.value(0) != QLatin1String("scan"))
        throw UsageError(CliText("usage", "unknown command \"%1\"").arg(arguments.value(0)));
    ScanCommand scan;
    // Looked for before the options, so help is given even beside a bad option or without --port.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        scan.help = true;
        return scan;
    }
    QStringList seen;
    for (qsizetype next = 1; next < arguments.size();) {
        const QString argument = arguments[next++];
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2)
            throw UsageError(CliText("usage", "unexpected argument \"%1\"").arg(argument));
        // "--name value" or "--name=value".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // The name alone goes on, so "--port=a --port b" counts as given twice. The first "="
        // splits, and the value may hold more of them.
        const QString option = equals < 0 ? argument : argument.left(equals);
        if (option != QLatin1String("--port") && option != QLatin1String("--link") && option != QLatin1String("--wait-ms"))
            throw UsageError(CliText("usage", "unknown option %1 for scan").arg(option));
        if (seen.contains(option))
            throw UsageError(CliText("usage", "%1 is given twice").arg(option));
        seen.append(option);
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else {
            // A following word with two dashes is taken for the next option, not for the value;
            // the "=" form can still pass such a value.
            if (next >= arguments.size() || arguments[next].startsWith(QLatin1String("--")))
                throw UsageError(CliText("usage", "%1 needs a value").arg(option));
            value = arguments[next++];
        }
        if (option == QLatin1String("--port")) {
            if (value.isEmpty())
                throw UsageError(CliText("usage", "--port needs a device path"));
            scan.port = ParseLineAddress(value);
        } else if (option == QLatin1String("--link")) {
            scan.link = ParseLinkOption(value);
        } else {
            // The check above let three names through, so --wait-ms is the one left.
            scan.waitMs = ParseWaitMs(value);
        }
    }
    if (scan.port.IsEmpty())
        throw UsageError(CliText("usage", "--port is missing"));
    return scan;
}

QString ScanLine(int address, const QString& serialText, const QString& diameterText)
{
    // The last arg fills both texts in one pass, so a "%3" inside the serial number stays as it
    // is. Address 7, " 1234 " and an empty diameter give "7;1234;".
    return QStringLiteral("%1;%2;%3").arg(address).arg(serialText.trimmed(), diameterText.trimmed());
}

QString ScanCommandHelp()
{
    return CliText("help",
        "Finds the meters on a line (no display needed):\n"
        "\n"
        "  qlm-stat scan --port PATH [--link direct|gprs|PHONE] [--wait-ms MS]\n"
        "      Asks every address from 1 to 31 for its serial number, once each, and\n"
        "      each meter that answered for its diameter, and lists those meters on\n"
        "      standard output, a line each: address;serial number;diameter (empty\n"
        "      when it gave none). A meter whose answer comes late, while a later\n"
        "      address is asked, is still listed at its own address. Each address waits\n"
        "      the link's own wait (60 ms direct, 900 ms through a modem, or --wait-ms),\n"
        "      longer when the answers show the line is slower.\n"
        "      --link, --wait-ms  as for read\n"
        "  Ctrl+C, SIGTERM or SIGHUP end the scan at once; the meters found so far are\n"
        "  listed (exit 130, 143 or 129).\n"
        "  Exit codes: 0 a meter answered; 1 none answered, or the modem did not\n"
        "  connect; 2 usage error; 3 the line could not be opened or was lost.\n");
}
