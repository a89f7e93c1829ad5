/*
 * Totals a read from its records alone, through the overload that takes them; the sums and table
 * it carries play no part.
 */
#include "archive/archive_read_value.h"

ReadTotals TotalsOf(const ArchiveRead& read)
{
    return TotalsOf(read.records);
}
