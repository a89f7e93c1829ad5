#pragma once

#include <QString>

// Where this build put the programs the tests start, the folder of the
// report's expected pages, libfaketime, and the package's example fleet file.
QString QlmStatPath();
QString QlmSimPath();
QString HistoryWriterPath();
QString PortOpenProbePath();
QString ReportDataPath();
QString FakeTimeLibraryPath();
QString ExampleFleetPath();
