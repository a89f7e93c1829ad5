#pragma once

#include <QString>

struct ArchiveReadResult;

// A read's report as the window's "PDF-файл" choice writes it (never
// through a symbolic link: WriteOutputFile).
void WriteReportPdf(const ArchiveReadResult& result, const QString& path);
