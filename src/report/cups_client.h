#pragma once

#include <QString>

// The few things the report needs from CUPS directly, through libcups and
// never a command line, so a printer name is only ever data.

// Makes the destination named `name` ("queue" or "queue/instance", as the
// printer list spells it) the user's default printer in the user's lpoptions.
// Returns false, changing nothing, when no destination has that name.
bool MakeDefaultDestination(const QString& name);

// Sends a finished document to the queue of `printerName` as one job with no
// title of its own. Raises QlmError with the server's reason when refused.
void SubmitPrintFile(const QString& printerName, const QString& path, const QString& media);
