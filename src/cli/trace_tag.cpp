/*
 * Keeps one tag per thread, so threads reading different lines never overwrite each other's; a new
 * thread starts with an empty tag.
 */
#include "trace_tag.h"

namespace {

thread_local QString traceTag;

} // namespace

void SetTraceTag(const QString& tag)
{
    traceTag = tag;
}

QString TraceTag()
{
    return traceTag;
}
