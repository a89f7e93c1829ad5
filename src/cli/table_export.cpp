#include "table_export.h"

#include "archive/hour_index.h"
#include "export/read_outputs.h"
#include "meter_engine.h"
#include "output_file.h"
#include "report_pdf.h"

// ComposeReport pads the error word into the input, as a report in the window does.
void WriteReportPdf(const ArchiveReadResult& result, const QString& path)
{
    const ArchiveRead& read = result.read;
    ReportInput input = ReportInputOf(read, result.identity.serialText, StatisticsRowCount(read.daysInMonth));
    WriteOutputFile(path, ReportPdf(ComposeReport(input)));
}
