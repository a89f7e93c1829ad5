#pragma once

class TForm1;

// After a record of an archive read: when it contradicts the last answered
// record before it (record_recheck.h), both are asked once more, a third
// time where their answers differ, and the table is made again from the
// answers that stand. A record left with no standing answer is unanswered.
void RecheckLastRecord(TForm1& form);

// The value cells of every record of the read under way, made afresh from
// the records' answers, as the read made them record by record.
void RewriteRecordRows(TForm1& form);
