#pragma once

#include <QString>

// Where this build put the programs the tests start, and the folder of the
// report's expected pages.
QString QlmStatPath();
QString QlmSimPath();
QString HistoryWriterPath();
QString PortOpenProbePath();
QString ReportDataPath();
