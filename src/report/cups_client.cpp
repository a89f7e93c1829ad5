#include "cups_client.h"

#include "qlm_error.h"

#include <QFile>

#include <cups/cups.h>

#include <cerrno>

static QString DestinationName(const cups_dest_t& dest)
{
    QString name = QString::fromLocal8Bit(dest.name);
    if (dest.instance)
        name += QLatin1Char('/') + QString::fromLocal8Bit(dest.instance);
    return name;
}

bool MakeDefaultDestination(const QString& name)
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i) {
        if (DestinationName(dests[i]) == name)
            chosen = i;
    }
    int written = 0;
    int fileError = 0;
    if (chosen >= 0) {
        for (int i = 0; i < count; ++i)
            dests[i].is_default = i == chosen;
        errno = 0;
        written = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests);
        fileError = errno;
    }
    cupsFreeDests(count, dests);
    if (written != 0) {
        // The server may be fine and the user's lpoptions file what failed.
        const QString reason = cupsLastError() > IPP_STATUS_OK_CONFLICTING
                                   ? QString::fromUtf8(cupsLastErrorString())
                                   : qt_error_string(fileError);
        throw QlmError(QStringLiteral("Не удалось сделать принтер \"%1\" принтером по умолчанию").arg(name), reason);
    }
    return chosen >= 0;
}

void SubmitPrintFile(const QString& printerName, const QString& path, const QString& media)
{
    // A job goes to the queue; an instance only names a set of options.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("media", media.toUtf8().constData(), 0, &options);
    optionCount = cupsAddOption("sides", "one-sided", optionCount, &options);
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(path).constData(), nullptr, optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0)
        throw QlmError(QStringLiteral("Принтер \"%1\" не принял отчет").arg(printerName),
                       QString::fromUtf8(cupsLastErrorString()));
}
