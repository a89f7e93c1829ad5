// The meter and the line falling short, through the whole window: each fault
// of the simulated meter in the flows where it shows (connecting, the
// current readings, a one-day read), after a good read that leaves something
// to lose. For each: the texts and message boxes, the controls as the flow
// leaves them, the flow's own requests and nothing else, and no number of
// the earlier read.

#include "protocol/silence_diagnosis.h"
#include "tick_paced_replies.h"
#include "window_on_sim.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

enum class Flow { Connect, Readings, DayRead };

struct FaultCase {
    const char* name;
    Flow flow;
    // Switches and hooks of the simulator, set right before the flow.
    std::function<void(MeterSim&, TForm1&)> fault;
    QList<QByteArray> requests = {};
    QStringList errors = {}; // first lines of the message boxes
    QList<std::pair<const char*, QString>> texts = {};
    QStringList shown = {};  // every text of Edit1 during the current readings
    // Controls whose enabled state the flow changes, and to what.
    QList<std::pair<const char*, bool>> changes = {};
    // A one-day read of 14 October from hour 0, ended at the present after
    // hour 5 unless the line went first.
    std::vector<ExpectedRecord> records = {};
    std::optional<QString> totals = {};
    // Every answer comes this many ticks of the window's clock after its request.
    int lateTicks = 0;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray Value(char argument)
{
    return QByteArray("\x80\xFA") + argument;
}

const QByteArray Dial("ATDT89001234567\r");

QList<QByteArray> ReadingRequests()
{
    return {Value('0'), Value('1'), Value('3'), Value('4'), Value('6')};
}

// Each request as often as it was tried.
QList<QByteArray> Tried(const QList<QByteArray>& requests, int tries)
{
    QList<QByteArray> written;
    for (const QByteArray& request : requests)
        for (int i = 0; i < tries; ++i)
            written.append(request);
    return written;
}

// The positioning of each of these records, the first one tried three
// times: a meter silent from then on gets one try a request.
QList<QByteArray> PositioningsOfASilentMeter(int first, int last)
{
    QList<QByteArray> requests;
    for (int index = first; index <= last; ++index)
        requests += Tried({"\x80\xF5" + QByteArray::number(index)}, index == first ? 3 : 1);
    return requests;
}

// What Edit1 shows for each reading of the simulator's values, as received.
const QString Reverse = QStringLiteral("V реверс=   12.345 м3");
const QString Forward = QStringLiteral("V прямой= 4321.500 м3");
const QString Hours = QStringLiteral("\u0422 работы =   123.45 час.мин");
const QString Rate = QStringLiteral("Q =    1.234 м3/ч");
const QString Percent = QStringLiteral("Q =    12.50 %.");

// Hour indexes 7008 to 7013, all answered the same way.
std::vector<ExpectedRecord> SixHours(bool answered, RecordValues values = RecordValues::Model)
{
    std::vector<ExpectedRecord> records;
    for (int index = 7008; index <= 7013; ++index)
        records.push_back({index, answered, values});
    return records;
}

// The readings and the read reconnect first; the connect flow starts from a
// disconnected line, so it enables what connecting enables.
const QList<std::pair<const char*, bool>> Connected{
    {"btnConnect", false}, {"cbPort", false}, {"btnDisconnect", true}, {"e_Nomer", true}};
// A line that went leaves the window as after Disconnect.
const QList<std::pair<const char*, bool>> LineGone{
    {"btnConnect", true}, {"cbPort", true}, {"btnDisconnect", false}, {"e_Nomer", false}};

void ModemThatNeverConnects(MeterSim& sim, TForm1& form)
{
    sim.SetModem(true);
    sim.SetDialDelay(-1);
    form.telefon->setEditText(QStringLiteral("89001234567"));
}

const FaultCase Cases[] = {
    // Nothing of the meter identified before stays beside the silence; the
    // serial number is tried three times, and the silent meter's next
    // requests once. The message says what the line saw.
    {"SilentMeterConnect", Flow::Connect, [](MeterSim& sim, TForm1&) { sim.SetSilent(true); },
     Tried({Value('N')}, 3), {SilentMeterText(LineHeard::Nothing)}, {{"e1_DATA", "QLM не соединился"}, {"nomerqlm", "0000"}, {"diameter", " "}, {"e_DATA", " "}},
     {}, Connected},
    {"SilentMeterReadings", Flow::Readings, [](MeterSim& sim, TForm1&) { sim.SetSilent(true); },
     Tried({Value('N')}, 3) + QList<QByteArray>{Value('0')}, {},
     {{"e1_DATA", "QLM не соединился"}, {"Edit1", "QLM не соединился"}}, {"QLM не соединился"}},
    // A read whose meter does not say who it is asks no record.
    {"SilentMeterDayRead", Flow::DayRead, [](MeterSim& sim, TForm1&) { sim.SetSilent(true); },
     Tried({Value('N')}, 3), {SilentMeterText(LineHeard::Nothing)},
     {{"e1_DATA", "QLM не соединился"}, {"e_DATA", " "}}},
    // Silent from the volume request of hour 2 on: that record is labelled,
    // positioned and its volume tried three times, its time once; the rest
    // only labelled and positioned once. The totals cover hours 0 to 1.
    {"MeterFallsSilentDuringADayRead", Flow::DayRead,
     [](MeterSim& sim, TForm1&) {
         sim.OnRequest(MeterSim::ArchiveRequestOf(7010), [&sim] { sim.SetSilentFrom(1); },
                       MeterSim::When::AfterAnswer);
     },
     IdentificationRequests() + RecordRequests({{7008}, {7009}}) + QList<QByteArray>{"\x80\xF5" "7010"}
         + Tried({Value('Q')}, 3) + QList<QByteArray>{Value('T')} + RecordRequests({{7011, false}, {7012, false}, {7013, false}}),
     {}, {{"e1_DATA", "QLM соединился"}, {"e_DATA", "ошибка"}}, {}, {},
     {{7008}, {7009}, {7010, true, RecordValues::None}, {7011, false}, {7012, false}, {7013, false}}, "За 01 ч "},
    // Every answer comes 15 ticks after its request: past its wait, within
    // the next try's. Each is taken for its own request there; none shifts
    // onto a later one.
    // Replies later than the link's own wait: the line's first request
    // waits as long as any may, learns the delay from its answer and waits
    // that long for the rest, so every request is written once.
    {"LateRepliesReadings", Flow::Readings, [](MeterSim&, TForm1&) {},
     IdentificationRequests() + ReadingRequests(), {}, {{"e1_DATA", "QLM соединился"}, {"Edit1", ""}},
     {Reverse, Forward, Hours, Rate, Percent, ""}, {}, {}, {}, 15},
    {"LateRepliesDayRead", Flow::DayRead, [](MeterSim&, TForm1&) {},
     IdentificationRequests() + RecordRequests(SixHours(true)), {},
     {{"e1_DATA", "QLM соединился"}, {"e_DATA", "05:14-10"}}, {}, {}, SixHours(true), "За 05 ч ", 15},
    // Before the meter's own address byte: the address byte of the request,
    // another meter's address and a stray byte. Whatever stands before the
    // address byte is skipped.
    {"NoiseBeforeTheAddressByteReadings", Flow::Readings,
     [](MeterSim& sim, TForm1&) { sim.SetNoise(QByteArray("\x80\x02\xFF")); },
     IdentificationRequests() + ReadingRequests(), {}, {{"e1_DATA", "QLM соединился"}, {"Edit1", ""}},
     {Reverse, Forward, Hours, Rate, Percent, ""}},
    {"NoiseBeforeTheAddressByteDayRead", Flow::DayRead,
     [](MeterSim& sim, TForm1&) { sim.SetNoise(QByteArray("\x02")); },
     IdentificationRequests() + RecordRequests(SixHours(true)), {},
     {{"e1_DATA", "QLM соединился"}, {"e_DATA", "05:14-10"}}, {}, {}, SixHours(true), "За 05 ч "},
    // Only the address byte: no field, so no answer; the first reading is
    // tried three times and ends the run.
    {"ShortRepliesReadings", Flow::Readings,
     [](MeterSim& sim, TForm1&) {
         sim.OnRequest(QByteArray("\x80\xF5" "0000"), [&sim] { sim.SetShortReplies(0); },
                       MeterSim::When::AfterAnswer);
     },
     IdentificationRequests() + Tried({Value('0')}, 3), {}, {{"e1_DATA", "QLM соединился"}, {"Edit1", "QLM не соединился"}},
     {"QLM не соединился"}},
    {"ShortRepliesDayRead", Flow::DayRead,
     [](MeterSim& sim, TForm1&) {
         sim.OnRequest(QByteArray("\x80\xF5" "0000"), [&sim] { sim.SetShortReplies(0); },
                       MeterSim::When::AfterAnswer);
     },
     IdentificationRequests() + PositioningsOfASilentMeter(7008, 7013), {},
     {{"e1_DATA", "QLM соединился"}, {"e_DATA", "ошибка"}}, {}, {}, SixHours(false), "За 00 ч "},
    // A serial number that is no number is no answer: no message, and
    // nothing of the meter identified before.
    {"NonNumericSerialNumberConnect", Flow::Connect, [](MeterSim& sim, TForm1&) { sim.SetNonNumeric(true); },
     Tried({Value('N')}, 3), {SilentMeterText(LineHeard::NotAnAnswer)}, {{"e1_DATA", "QLM не соединился"}, {"nomerqlm", "0000"}, {"diameter", " "}, {"e_DATA", " "}},
     {}, Connected},
    // The readings show a field that is no number as it is.
    {"NonNumericOperatingTimeReadings", Flow::Readings,
     [](MeterSim& sim, TForm1&) {
         sim.OnRequest(MeterSim::ValueRequestOf('3'), [&sim] { sim.SetNonNumeric(true); });
         sim.OnRequest(MeterSim::ValueRequestOf('3'), [&sim] { sim.SetNonNumeric(false); },
                       MeterSim::When::AfterAnswer);
     },
     IdentificationRequests() + ReadingRequests(), {}, {{"e1_DATA", "QLM соединился"}, {"Edit1", ""}},
     {Reverse, Forward, "Ошибка в данных - 3", Rate, Percent, ""}},
    // Hour 2's volume and time hold a letter every time: asked three times
    // each, the record stays unanswered (never 0), and hour 3's period spans
    // both hours.
    {"NonNumericRecordDayRead", Flow::DayRead,
     [](MeterSim& sim, TForm1&) {
         sim.OnRequest(MeterSim::ArchiveRequestOf(7010), [&sim] { sim.SetNonNumeric(true); });
         sim.OnRequest(MeterSim::ArchiveRequestOf(7011), [&sim] { sim.SetNonNumeric(false); });
     },
     IdentificationRequests() + RecordRequests({{7008}, {7009}}) + QList<QByteArray>{"\x80\xF5" "7010"}
         + Tried({Value('Q'), Value('T')}, 3) + RecordRequests({{7011}, {7012}, {7013}}),
     {}, {{"e1_DATA", "QLM соединился"}, {"e_DATA", "05:14-10"}}, {}, {},
     {{7008}, {7009}, {7010, true, RecordValues::None}, {7011}, {7012}, {7013}}, "За 05 ч "},
    // The dial is never repeated.
    {"ModemNeverConnectsConnect", Flow::Connect, ModemThatNeverConnects, {Dial}, {},
     {{"e1_DATA", "модем не соединился"}, {"e_DATA", " "}}, {},
     {{"btnConnect", false}, {"cbPort", false}, {"btnDisconnect", true}}},
    {"ModemNeverConnectsReadings", Flow::Readings, ModemThatNeverConnects,
     QList<QByteArray>{Dial} + Tried({Value('0')}, 3), {},
     {{"e1_DATA", "модем не соединился"}, {"Edit1", "QLM не соединился"}}, {"QLM не соединился"}},
    {"ModemNeverConnectsDayRead", Flow::DayRead, ModemThatNeverConnects, QList<QByteArray>{Dial}, {},
     {{"e1_DATA", "модем не соединился"}}},
    // The line goes while the identification waits for the diameter.
    {"PortVanishesConnect", Flow::Connect,
     [](MeterSim& sim, TForm1&) { sim.OnRequest(Value('7'), [&sim] { sim.ClosePeer(); }); },
     {Value('N'), Value('7')}, {"Ошибка чтения из порта"},
     {{"e1_DATA", "COM_порт закрыт"}, {"nomerqlm", "12345"}, {"e_DATA", " "}}, {}, {}},
    {"PortVanishesReadings", Flow::Readings,
     [](MeterSim& sim, TForm1&) { sim.OnRequest(Value('4'), [&sim] { sim.ClosePeer(); }); },
     IdentificationRequests() + QList<QByteArray>{Value('0'), Value('1'), Value('3'), Value('4')},
     {"Ошибка чтения из порта"}, {{"e1_DATA", "COM_порт закрыт"}, {"e_DATA", " "}, {"Edit1", Hours}},
     {Reverse, Forward, Hours}, LineGone},
    // The line goes while hour 2's volume is awaited: the totals of hours 0
    // to 1 stand below its row.
    {"PortVanishesDayRead", Flow::DayRead,
     [](MeterSim& sim, TForm1&) {
         sim.OnRequest(MeterSim::ArchiveRequestOf(7010), [&sim] {
             sim.OnRequest(Value('Q'), [&sim] { sim.ClosePeer(); });
         });
     },
     IdentificationRequests() + RecordRequests({{7008}, {7009}}) + QList<QByteArray>{"\x80\xF5" "7010", Value('Q')},
     {"Связь со счётчиком потеряна: прочитано 2 записи из 25"}, {{"e1_DATA", "COM_порт закрыт"}, {"e_DATA", " "}}, {}, LineGone,
     {{7008}, {7009}, {7010, true, RecordValues::None}}, QStringLiteral("За 01 ч ")},
};

class FaultsTest : public WindowOnSim, public testing::WithParamInterface<FaultCase> {
protected:
    void RunFlow(const FaultCase& c)
    {
        TForm1& form = *form_;
        switch (c.flow) {
        case Flow::Connect:
            form.btnConnect->click();
            break;
        case Flow::Readings:
            form.Button1->click();
            break;
        case Flow::DayRead:
            Press(form.ButtonS);
            break;
        }
    }

    // No numeric cell of the table may be one the earlier read showed,
    // unless this read's own records give it there too.
    void ExpectNothingOfTheEarlierRead(const std::vector<Row>& expected) const
    {
        QSet<QString> earlier;
        for (int r = 1; r <= 34; ++r)
            for (int column = 1; column < 6; ++column)
                earlier.insert(earlierTable_[r][column]);
        for (int r = 1; r <= 34; ++r) {
            for (int column = 1; column < 6; ++column) {
                const QString cell = form_->StringGrid1->Cells(column, r);
                bool numeric = false;
                cell.toDouble(&numeric);
                if (numeric && earlier.contains(cell)) {
                    EXPECT_EQ(cell, expected[std::size_t(r)][column])
                        << "row " << r << " column " << column << " shows a number of the earlier read";
                }
            }
        }
    }
};

} // namespace

TEST_P(FaultsTest, ShowsTheFaultAndLeavesTheWindowAsTheFlowShould)
{
    const FaultCase& c = GetParam();
    TForm1& form = StartWindow();
    EarlierRead();
    if (c.flow == Flow::Connect)
        Disconnect();
    if (c.flow == Flow::DayRead) {
        now_ = QDateTime(QDate(2014, 10, 14), QTime(6, 30));
        ChooseStart(form, {2014, 10, 14}, 0);
    }
    c.fault(*sim_, form);
    std::unique_ptr<TickPacedReplies> late;
    if (c.lateTicks > 0)
        late = std::make_unique<TickPacedReplies>(form, *sim_, c.lateTicks);
    QStringList shown;
    QObject::connect(form.Edit1, &QLineEdit::textChanged, &form, [&](const QString& text) { shown.append(text); });
    QMap<QString, bool> states = EnabledStates();
    for (const auto& [name, enabled] : c.changes)
        states[QString::fromLatin1(name)] = enabled;
    const QList<QStringList> tableBefore = TableCells();
    sim_->ClearRequests();

    RunFlow(c);

    QStringList errorLines;
    for (const QString& error : errors_)
        errorLines.append(error.section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(errorLines, c.errors);
    EXPECT_EQ(sim_->Requests(), c.requests);
    for (const auto& [name, text] : c.texts)
        EXPECT_EQ(form.findChild<QLineEdit*>(QString::fromLatin1(name))->text(), text) << name;
    if (c.flow == Flow::Readings) {
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(Differences(states, EnabledStates()), QStringList());
    EXPECT_FALSE(form.Gate().Held());

    if (c.flow != Flow::DayRead) {
        EXPECT_EQ(TableCells(), tableBefore); // only a read writes the table
        return;
    }
    EXPECT_FALSE(form.Engine().Reader().Reading());
    EXPECT_EQ(form.ButtonS->text(), QStringLiteral("За сутки"));
    if (c.records.empty()) {
        // A read that never reached its records leaves the table cleared.
        for (int r = 1; r < form.StringGrid1->RowCount(); ++r)
            for (int column = 0; column < 6; ++column)
                EXPECT_EQ(form.StringGrid1->Cells(column, r), QString()) << "row " << r << " column " << column;
        return;
    }
    const std::vector<Row> table = ExpectedTable(c.records, DayLabels(int(c.records.size())), c.totals);
    ExpectTable(table);
    ExpectNothingOfTheEarlierRead(table);
    EXPECT_FALSE(form.Engine().Reader().Reading());
    EXPECT_EQ(form.HourIndex(), hourIndexBefore_);
    EXPECT_EQ(form.ButtonS->text(), QStringLiteral("За сутки"));
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 14-10"));
}

INSTANTIATE_TEST_SUITE_P(MeterAndLineFaults, FaultsTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
