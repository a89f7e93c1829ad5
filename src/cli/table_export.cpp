#include "table_export.h"

#include "form1.h"
#include "qlm_error.h"

// Until the window can save its table and its report as files.
QByteArray TableCsv(TForm1&)
{
    throw QlmError(QStringLiteral("CSV not available yet"));
}

void WriteReportPdf(TForm1&, const QString&)
{
    throw QlmError(QStringLiteral("PDF not available yet"));
}
