// Reads against a meter on a line paced at 9600 baud: with the simulator's
// own defaults they give the requests and cells of an unpaced read; a meter
// that answers past the deadline leaves its records unanswered instead of
// shifting later answers onto them.

#include "link_trace.h"
#include "read_fixture.h"

namespace {

class PacedReadTest : public ReadFixture {
protected:
    // The simulator as the program starts it: 9600 baud, 5 ms to answer.
    TForm1& StartPaced()
    {
        TForm1& form = Start();
        sim_->SetBaud(9600);
        sim_->SetReplyDelay(5);
        return form;
    }
};

} // namespace

TEST_F(PacedReadTest, AMonthAndADayGiveTheRequestsAndCellsOfAnUnpacedRead)
{
    TForm1& form = StartPaced();
    now_ = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
    Read(form.ButtonM, {2014, 11, 1}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    std::vector<ExpectedRecord> month;
    QStringList labels;
    for (int day = 1; day <= 30; ++day) {
        month.push_back({10 * 744 + (day - 1) * 24});
        labels.append(QString::asprintf("   %02d-11", day));
    }
    month.push_back({11 * 744});
    labels.append(QStringLiteral("   01-12"));
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(month));
    ExpectTable(ExpectedTable(month, labels, QStringLiteral("За 30 дн")));
    ExpectReadEnded();

    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    const std::vector<ExpectedRecord> day = Hours(7008, 25);
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(day));
    ExpectTable(ExpectedTable(day, DayLabels(25), QStringLiteral("За 24 ч ")));
    EXPECT_EQ(form.S.PeriodToText, QStringLiteral("00:59 15-10"));
    ExpectReadEnded();
}

TEST_F(PacedReadTest, AnswersPastTheDeadlineLeaveEveryRecordUnanswered)
{
    TForm1& form = StartPaced();
    // 90 ms after each request: past the 60 ms deadline, within twice it,
    // with room on both sides for a slow tick or a slow simulator.
    sim_->SetLateBy(90);
    LinkTrace trace;
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 0));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    std::vector<ExpectedRecord> records = Hours(7008, 25);
    QList<QByteArray> requests{QByteArray("\x80\xFA" "N")}; // the identification ends unanswered
    for (ExpectedRecord& record : records) {
        record.answered = false;
        requests.append(QByteArray("\x80\xF5") + QByteArray::number(record.index));
    }
    EXPECT_EQ(sim_->Requests(), requests);
    ExpectTable(ExpectedTable(records, DayLabels(25), QStringLiteral("За 24 ч ")));
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("ошибка"));
    for (const ReadRecord& record : form.S.Records)
        EXPECT_FALSE(record.positioned);
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM не соединился"));
    // Each late answer is dropped as stale before the next request: the
    // serial number's, then the positioning answers of records 0 to 23 (the
    // last one's comes after the read, to no request). A slow tick may split
    // one in two.
    const QStringList stale = trace.Lines(QStringLiteral("stale"));
    EXPECT_GE(stale.size(), 25);
    ASSERT_FALSE(stale.isEmpty());
    EXPECT_TRUE(stale[0].endsWith(QStringLiteral("01 20 31 32 33 34 35 2e 30 0d 0a"))) << stale[0].toStdString();
    ExpectReadEnded();
}
