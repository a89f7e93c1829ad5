// Replies the line spoils, through a whole one-day read against the
// simulated meter on a pseudo-terminal: a reply is the meter's answer only
// when a whole field follows its address byte in the bytes of its own
// exchange; a reply that stays out, comes short or holds no number is asked
// again; a garbled digit that keeps the field's shape is caught when it
// turns a counter back. Every number the table shows is the meter's own.

#include "read_fixture.h"
#include "own_port.h"
#include "tick_paced_replies.h"

#include <QSignalBlocker>

#include <functional>
#include <memory>

namespace {

const QDate Oct14(2014, 10, 14);

// Hour indexes 7008 on (hour 0 of 14 October), all answered.
std::vector<ExpectedRecord> HoursFrom0(int count)
{
    return Hours(7008, count);
}

std::vector<ExpectedRecord> With(std::vector<ExpectedRecord> records, int index, bool answered,
                                 RecordValues values = RecordValues::Model)
{
    for (ExpectedRecord& record : records) {
        if (record.index == index)
            record = {index, answered, answered ? values : RecordValues::None};
    }
    return records;
}

struct SpoiledCase {
    const char* name;
    int address;
    bool modem;
    int hours; // records of the day read from hour 0 of 14 October
    // Faults of the meter and the line, set before the read; a pacer that
    // makes answers late is kept for the read's length.
    std::function<void(MeterSim&, TForm1&, std::unique_ptr<TickPacedReplies>&)> spoil;
    std::vector<ExpectedRecord> records;
    const char* serial = "12345";
    const char* status = "QLM соединился";
};

void PrintTo(const SpoiledCase& c, std::ostream* out)
{
    *out << c.name;
}

// The next answer to `argument` (after the meter was positioned on
// `index`) holds `field` instead of its own.
void SpoilNextAnswer(MeterSim& sim, int index, char argument, const QByteArray& field)
{
    sim.OnRequest(MeterSim::ArchiveRequestOf(index), [&sim, argument, field] { sim.OverrideField(argument, field); },
                  MeterSim::When::AfterAnswer);
    sim.OnRequest(MeterSim::ValueRequestOf(argument), [&sim] { sim.ClearOverrides(); }, MeterSim::When::AfterAnswer);
}

const SpoiledCase SpoiledCases[] = {
    // The CR that ends an earlier reply is the address byte 13; with hour 0
    // missing, nothing of the meter may answer for it.
    {"CrAsTheAddressAndAMissingHour", 13, false, 6,
     [](MeterSim& sim, TForm1&, auto&) { sim.SetMissingRecords({7008}); }, With(HoursFrom0(6), 7008, false)},
    {"LfAsTheAddressAndAMissingHour", 10, false, 6,
     [](MeterSim& sim, TForm1&, auto&) { sim.SetMissingRecords({7010}); }, With(HoursFrom0(6), 7010, false)},
    // The LF that ends "CONNECT 9600" comes after the line was emptied, right
    // before the serial number's answer from address 10.
    {"LfAfterTheModemsConnectAtAddress10", 10, true, 2,
     [](MeterSim& sim, TForm1&, auto&) {
         sim.OnRequest(MeterSim::ValueRequestOf('N'), [&sim] { sim.SendUnasked("\n"); });
     },
     HoursFrom0(2)},
    {"ShortVolumeOfSevenCharactersOnce", 1, false, 6,
     [](MeterSim& sim, TForm1&, auto&) {
         sim.OnRequest(MeterSim::ArchiveRequestOf(7010), [&sim] { sim.SetShortReplies(7); },
                       MeterSim::When::AfterAnswer);
         sim.OnRequest(MeterSim::ValueRequestOf('Q'), [&sim] { sim.SetShortReplies(-1); },
                       MeterSim::When::AfterAnswer);
     },
     HoursFrom0(6)},
    {"ShortOperatingTimeOfFiveCharactersOnce", 1, false, 6,
     [](MeterSim& sim, TForm1&, auto&) {
         sim.OnRequest(MeterSim::ArchiveRequestOf(7011), [&sim] { sim.SetShortReplies(5); },
                       MeterSim::When::AfterAnswer);
         sim.OnRequest(MeterSim::ValueRequestOf('Q'), [&sim] { sim.SetShortReplies(-1); },
                       MeterSim::When::AfterAnswer);
     },
     HoursFrom0(6)},
    {"NoiseBeforeEveryReply", 1, false, 6,
     [](MeterSim& sim, TForm1&, auto&) { sim.SetNoise(QByteArray("\xff\xff\xff\xff")); }, HoursFrom0(6)},
    {"AVolumeThatIsNoNumberOnce", 1, false, 6,
     [](MeterSim& sim, TForm1&, auto&) { SpoilNextAnswer(sim, 7010, 'Q', "  1a0.00"); }, HoursFrom0(6)},
    // Never a number: hour 2 is unanswered, never 0, and hour 3's period
    // runs from hour 1.
    {"AVolumeThatIsNeverANumber", 1, false, 6,
     [](MeterSim& sim, TForm1&, auto&) {
         sim.OnRequest(MeterSim::ArchiveRequestOf(7010), [&sim] { sim.OverrideField('Q', "  1a0.00"); });
         sim.OnRequest(MeterSim::ArchiveRequestOf(7011), [&sim] { sim.ClearOverrides(); });
     },
     With(HoursFrom0(6), 7010, true, RecordValues::TimeOnly)},
    // 130 ms on a direct line are 22 ticks: past the deadline of 10 and the
    // next try's, within the third's.
    {"RepliesLateBy22TicksOnADirectLine", 1, false, 6,
     [](MeterSim& sim, TForm1& form, auto& pacer) { pacer = std::make_unique<TickPacedReplies>(form, sim, 22); },
     HoursFrom0(6)},
    // 2 s through a modem are 333 ticks of 6 ms: past two waits of 150.
    {"RepliesLateBy333TicksThroughAModem", 1, true, 1,
     [](MeterSim& sim, TForm1& form, auto& pacer) { pacer = std::make_unique<TickPacedReplies>(form, sim, 333); },
     HoursFrom0(1)},
};

class SpoiledRepliesTest : public ReadFixture, public testing::WithParamInterface<SpoiledCase> {
protected:
    // The window on the simulated meter at `address`, on a direct line or
    // through its modem, with a 1 ms tick: the simulator answers within the
    // pass that carries the request, so only the time taken changes.
    TForm1& StartAt(int address, bool modem)
    {
        sim_ = std::make_unique<MeterSim>(address);
        TForm1& form = StartForm();
        form.Timer_error->setInterval(1);
        form.cbPort->setEditText(OwnPortPath(sim_->PortPath()));
        {
            const QSignalBlocker quiet(form.e_Nomer);
            form.e_Nomer->setText(QString::number(address));
        }
        if (modem) {
            sim_->SetModem(true);
            sim_->SetDialDelay(0);
            form.telefon->setEditText(QStringLiteral("101"));
        }
        return form;
    }

    // A one-day read of 14 October from hour 0 that the present ends after `hours` records.
    void ReadHours(int hours)
    {
        now_ = QDateTime(Oct14, QTime(hours, 30));
        Read(form_->ButtonS, Oct14, 0);
    }

    // The totals count the hours from the first record answered to the last.
    void ExpectRecords(const std::vector<ExpectedRecord>& records)
    {
        const int count = int(records.size());
        int first = -1;
        int last = -1;
        for (int k = 0; k < count; ++k) {
            if (!records[k].answered || records[k].values == RecordValues::None)
                continue;
            first = first < 0 ? k : first;
            last = k;
        }
        ExpectTable(ExpectedTable(records, DayLabels(count), QString::asprintf("За %02d ч ", last - first)));
        ASSERT_EQ(form_->Shown.read.records.size(), count);
        for (int k = 0; k < count; ++k) {
            const bool answered = records[k].answered && records[k].values == RecordValues::Model;
            EXPECT_EQ(form_->Shown.read.records[k].Answered(), answered) << "record " << k;
        }
    }
};

} // namespace

TEST_P(SpoiledRepliesTest, EveryNumberShownIsTheMetersOwnAndTheRestIsUnanswered)
{
    const SpoiledCase& c = GetParam();
    TForm1& form = StartAt(c.address, c.modem);
    std::unique_ptr<TickPacedReplies> pacer;
    c.spoil(*sim_, form, pacer);
    ReadHours(c.hours);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ExpectRecords(c.records);
    EXPECT_EQ(form.nomerqlm->text(), QString::fromUtf8(c.serial));
    // Through a modem whose call stays up, the status tells the call once the read is over.
    const bool callShown = c.modem && QByteArray(c.status) == "QLM соединился";
    EXPECT_EQ(form.e1_DATA->text(), callShown ? QStringLiteral("на связи 00:00") : QString::fromUtf8(c.status));
    ExpectReadEnded();
}

INSTANTIATE_TEST_SUITE_P(SpoiledReplies, SpoiledRepliesTest, testing::ValuesIn(SpoiledCases),
                         [](const testing::TestParamInfo<SpoiledCase>& info) { return std::string(info.param.name); });

namespace {

// The meter's own field with its first digit changed to `digit`.
QByteArray FirstDigit(QByteArray field, char digit)
{
    for (char& c : field) {
        if (c >= '0' && c <= '9') {
            c = digit;
            break;
        }
    }
    return field;
}

// An operating time as the meter sends it: five hour digits, ":", two minute digits.
QByteArray TimeText(int minutes)
{
    return QByteArray::number(minutes / 60).rightJustified(5, '0') + ':'
           + QByteArray::number(minutes % 60).rightJustified(2, '0');
}

// The meter's volume field a few m³ higher, within what its pipe carries in
// an hour: the last digit before the point becomes 9, or the one before it
// when it is 9 already.
QByteArray AFewCubicMetresMore(QByteArray field)
{
    qsizetype at = field.indexOf('.') - 1;
    if (field[at] == '9')
        --at;
    field[at] = '9';
    return field;
}

// The same with its last digit changed to `digit`.
QByteArray LastDigit(QByteArray field, char digit)
{
    field[field.size() - 1] = digit;
    return field;
}

struct RecheckCase {
    const char* name;
    char argument;                 // the request whose answers are spoiled
    int index;                     // at this record
    std::function<QList<QByteArray>(const ArchiveModel&)> answers; // its first answers; later ones are the meter's own
    std::vector<int> positioned;   // the records positioned, in order
    std::vector<ExpectedRecord> records;
    int rechecked = 1;             // records asked again
};

void PrintTo(const RecheckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Only the fewest records whose removal leaves the others in order are asked
// again: the garbled one alone where it is clear which, both where either
// could be.
const RecheckCase RecheckCases[] = {
    {"ALaterVolumeBelowTheEarlierIsAskedAgainAlone", 'Q', 7011,
     [](const ArchiveModel& model) { return QList<QByteArray>{FirstDigit(model.VolumeField(7011, true), '0')}; },
     {7008, 7009, 7010, 7011, 7011, 7011, 7012, 7013}, HoursFrom0(6)},
    // Garbled high, it is in order until the next record: either may be
    // wrong, both are asked again; its answers differ, the third stands
    // with the second, and no record after them is doubted.
    {"AnEarlierVolumeAboveTheLaterIsAskedAThirdTime", 'Q', 7010,
     [](const ArchiveModel& model) { return QList<QByteArray>{AFewCubicMetresMore(model.VolumeField(7010, true))}; },
     {7008, 7009, 7010, 7011, 7010, 7011, 7010, 7012, 7013}, HoursFrom0(6), 2},
    // Thousands of m³ more in an hour than the one before: more than the
    // pipe carries, so it is doubted at once, alone.
    {"AVolumeGrownFarAboveTheOneBeforeIsAskedAgainAtOnce", 'Q', 7010,
     [](const ArchiveModel& model) { return QList<QByteArray>{FirstDigit(model.VolumeField(7010, true), '9')}; },
     {7008, 7009, 7010, 7010, 7010, 7011, 7012, 7013}, HoursFrom0(6)},
    {"AnOperatingTimeGrownByMoreThanItsHour", 'T', 7011,
     [](const ArchiveModel& model) { return QList<QByteArray>{FirstDigit(model.TimeField(7011, true), '9')}; },
     {7008, 7009, 7010, 7011, 7011, 7011, 7012, 7013}, HoursFrom0(6)},
    {"AnOperatingTimeGoneBack", 'T', 7012,
     [](const ArchiveModel& model) { return QList<QByteArray>{TimeText(model.OperatingMinutes(7012, true) - 120)}; },
     {7008, 7009, 7010, 7011, 7012, 7011, 7012, 7012, 7013}, HoursFrom0(6), 2},
    // The last record, a thousand m³ above the one before it: in order, but
    // more than the meter's 50 mm pipe can carry in an hour.
    {"AVolumeGrownByMoreThanThePipeCarries", 'Q', 7013,
     [](const ArchiveModel& model) {
         QByteArray volume = model.VolumeField(7013, true);
         for (char& c : volume) {
             if (c >= '0' && c <= '8') {
                 ++c;
                 break;
             }
         }
         return QList<QByteArray>{volume};
     },
     {7008, 7009, 7010, 7011, 7012, 7013, 7013, 7013}, HoursFrom0(6)},
    {"ThreeDifferentVolumesLeaveTheRecordUnanswered", 'Q', 7011,
     [](const ArchiveModel& model) {
         const QByteArray volume = model.VolumeField(7011, true);
         return QList<QByteArray>{FirstDigit(volume, '0'), LastDigit(volume, volume.endsWith('1') ? '2' : '1'),
                                  LastDigit(volume, volume.endsWith('3') ? '4' : '3')};
     },
     {7008, 7009, 7010, 7011, 7011, 7011, 7012, 7013}, With(HoursFrom0(6), 7011, true, RecordValues::TimeOnly)},
};

class RecheckTest : public ReadFixture, public testing::WithParamInterface<RecheckCase> {};

} // namespace

TEST_P(RecheckTest, AGarbledDigitThatKeepsItsFieldsShapeIsFoundByTheCountersOrder)
{
    const RecheckCase& c = GetParam();
    TForm1& form = Start();
    form.Timer_error->setInterval(1);
    // The spoiled answers, one for each of the first requests at the record.
    auto spoiled = std::make_shared<QList<QByteArray>>(c.answers(sim_->Model()));
    auto atRecord = std::make_shared<bool>(false);
    sim_->OnRequest([](const QByteArray& request) { return request.size() == 6 && request[1] == '\xF5'; },
                    [atRecord] { *atRecord = false; });
    sim_->OnRequest(MeterSim::ArchiveRequestOf(c.index), [atRecord] { *atRecord = true; });
    sim_->OnRequest(MeterSim::ValueRequestOf(c.argument), [this, atRecord, spoiled, argument = c.argument] {
        if (*atRecord && !spoiled->isEmpty())
            sim_->OverrideField(argument, spoiled->takeFirst());
    });
    sim_->OnRequest(MeterSim::ValueRequestOf(c.argument), [this] { sim_->ClearOverrides(); },
                    MeterSim::When::AfterAnswer);

    now_ = QDateTime(Oct14, QTime(6, 30));
    Read(form.ButtonS, Oct14, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    std::vector<ExpectedRecord> positioned;
    for (int index : c.positioned)
        positioned.push_back({index});
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(positioned));
    ExpectTable(ExpectedTable(c.records, DayLabels(6), QStringLiteral("За 05 ч ")));
    EXPECT_EQ(form.Shown.read.facts.recheckedRecords, c.rechecked);
    EXPECT_TRUE(spoiled->isEmpty());
    ExpectReadEnded();
}

INSTANTIATE_TEST_SUITE_P(Recheck, RecheckTest, testing::ValuesIn(RecheckCases),
                         [](const testing::TestParamInfo<RecheckCase>& info) { return std::string(info.param.name); });
