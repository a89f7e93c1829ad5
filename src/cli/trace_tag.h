#pragma once

#include <QString>

// The tag of the line the calling thread reads, put before the program's
// own trace lines (qlm.*) when several lines are read at once; empty on a
// thread that reads no line of several.
void SetTraceTag(const QString& tag);
QString TraceTag();
