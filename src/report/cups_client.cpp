/*
 * Queues a file for one-sided printing through CUPS and raises QlmError with CUPS's own text when
 * no job results.
 */
#include "cups_client.h"

#include "qlm_error.h"

#include <QFile>

#include <cups/cups.h>

void SubmitPrintFile(const QString& printerName, const QString& path, const QString& media)
{
    // A job goes to the queue; an instance only names a set of options.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    // Must start null with a count of 0: each cupsAddOption call may reallocate the array and
    // returns the new count.
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("media", media.toUtf8().constData(), 0, &options);
    optionCount = cupsAddOption("sides", "one-sided", optionCount, &options);
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(path).constData(), nullptr, optionCount, options);
    // Freed before the check, so the throw leaks nothing.
    cupsFreeOptions(optionCount, options);
    if (job == 0)
        throw QlmError(QStringLiteral("Принтер \"%1\" не принял отчет").arg(printerName),
                       QString::fromUtf8(cupsLastErrorString()));
}
