/*
 * Copies the list in order, leaving out entries that match the name exactly, case included.
 */
#include "report/printer_names.h"

QStringList PrinterListItems(const QStringList& installedPrinters)
{
    QStringList items;
    for (const QString& name : installedPrinters) {
        if (name != QLatin1String("Microsoft XPS Document Writer"))
            items.append(name);
    }
    return items;
}
