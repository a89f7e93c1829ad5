// Reads against a meter on a line paced at 9600 baud: with the simulator's
// own defaults they give the requests and cells of an unpaced read; a meter
// that answers past the deadline has each answer taken for its own request
// at the next try, never shifted onto a later one.

#include "link_trace.h"
#include "read_fixture.h"
#include "tick_paced_replies.h"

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
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 15-10"));
    ExpectReadEnded();
}

TEST_F(PacedReadTest, AnswersPastTheLinksOwnWaitAreWaitedForOnceTheLineHasLearnedItsDelay)
{
    TForm1& form = StartPaced();
    // Each answer 15 ticks after its request, on the window's own clock:
    // past the link's own wait of 10. The line's first request waits as
    // long as any may, and its answer teaches the line to wait long enough
    // for every other. A 1 ms tick and answers sent at once keep the read
    // short; the ticks decide.
    form.Timer_error->setInterval(1);
    sim_->SetBaud(0);
    sim_->SetReplyDelay(0);
    const TickPacedReplies late(form, *sim_, 15);
    LinkTrace trace;
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 0));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // Every request once: each answer comes within the learned wait.
    const std::vector<ExpectedRecord> records = Hours(7008, 25);
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    ExpectTable(ExpectedTable(records, DayLabels(25), QStringLiteral("За 24 ч ")));
    for (const ReadRecord& record : form.Shown.read.records)
        EXPECT_TRUE(record.Answered());
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("QLM соединился"));
    // No answer was owed by a try, and none came late.
    EXPECT_TRUE(trace.Bytes(QStringLiteral("stale")).isEmpty()) << trace.Bytes(QStringLiteral("stale")).toStdString();
    ExpectReadEnded();
}
