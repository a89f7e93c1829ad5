#include "window_read.h"

#include "byte_line.h"
#include "form1.h"
#include "meter_engine.h"
#include "history/ended_read.h"
#include "widgets/string_grid.h"

#include <QComboBox>
#include <QLineEdit>

std::optional<KeptRead> KeptReadOfWindow(TForm1& form)
{
    const SharedState& s = form.S;
    EndedRead read;
    read.records = s.Records;
    read.facts = s.Facts;
    read.dayMode = s.DayMode;
    read.table = s.Table.Cells();
    read.fromText = s.PeriodFromText;
    read.toText = s.PeriodToText;
    read.serialAnswer = s.SerialAnswer;
    read.port = form.Engine().Port().Name();
    read.address = form.MeterNumber();
    read.link = LinkChoiceOf(form.telefon->currentText());
    read.diameterText = form.diameter->text();
    return KeptReadOf(read);
}
