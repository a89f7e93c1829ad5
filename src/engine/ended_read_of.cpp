/*
 * Flattens a finished archive read and the reach it went through into one history record, by plain
 * copying with no checks.
 */
#include "ended_read_of.h"

#include "meter_engine.h"

EndedRead EndedReadOf(const ArchiveReadResult& result, const MeterReach& reach)
{
    const ArchiveRead& read = result.read;
    EndedRead ended;
    ended.records = read.records;
    ended.facts = read.facts;
    ended.dayMode = read.dayMode;
    ended.rangeHours = read.rangeHours;
    ended.table = read.table.Cells();
    ended.fromText = read.fromText;
    ended.toText = read.toText;
    ended.serialAnswer = result.identity.serialAnswer;
    ended.port = reach.line.Text();
    // The address comes from the result, while port and link come from the reach.
    ended.address = result.meter;
    ended.link = reach.link;
    ended.diameterText = result.identity.diameterText;
    return ended;
}
