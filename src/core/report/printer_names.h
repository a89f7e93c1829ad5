#pragma once

#include <QStringList>

// The printers the printer box offers: the system's list in its order,
// without the one entry that is a document writer and no printer.
QStringList PrinterListItems(const QStringList& installedPrinters);
