#pragma once

#include "export/workbook_sheet.h"

#include <QString>

// Writes the sheet as an .xlsx workbook at `path`, atomically: the workbook
// goes to a temporary file in the same folder, which replaces `path` only
// once it is whole and on disk. A failure leaves no partial file and an
// existing file as it was, and raises FileError naming the file, with the
// reason.
void SaveWorkbook(const QString& path, const WorkbookSheet& sheet);
