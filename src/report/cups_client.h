#pragma once

#include <QString>

// The few things the report needs from CUPS directly, through libcups and
// never a command line, so a printer name is only ever data.

// Sends a finished document to the queue of `printerName` as one job with no
// title of its own. Raises QlmError with the server's reason when refused.
void SubmitPrintFile(const QString& printerName, const QString& path, const QString& media);
