#include "form_fixture.h"
#include "meter_line.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class TickClockTest : public FormFixture {
protected:
    // Runs `action` once, outside the tick's own dispatch, as soon as the
    // tick count of the running wait reaches `tick`.
    void AtTick(int tick, std::function<void()> action)
    {
        auto fired = std::make_shared<bool>(false);
        QObject::connect(form_->Timer_error, &QTimer::timeout, form_.get(), [this, tick, fired, action] {
            if (*fired || form_->Line().TickCount() < tick)
                return;
            *fired = true;
            QMetaObject::invokeMethod(form_.get(), action, Qt::QueuedConnection);
        });
    }

    // Every tick of the clock, whoever waits.
    int CountTicks()
    {
        QObject::connect(form_->Timer_error, &QTimer::timeout, form_.get(), [this] { ++ticks_; });
        return 0;
    }

    // Runs the event loop until a timer of the clock's own interval and
    // precision, started now, has fired `count` times. Were the clock
    // running, it would have ticked before each of those: its next tick is
    // never more than an interval away, and due timers fire in the order of
    // their due times.
    void IdleFor(int count)
    {
        QTimer twin;
        twin.setTimerType(form_->Timer_error->timerType());
        twin.setInterval(form_->Timer_error->interval());
        int fired = 0;
        QObject::connect(&twin, &QTimer::timeout, [&] { ++fired; });
        twin.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= count; }, 30000));
    }

    int ticks_ = 0;
};

} // namespace

TEST_F(TickClockTest, ZeroOrLessReturnsAtOnceWithoutProcessingEvents)
{
    TForm1& form = StartForm();
    bool delivered = false;
    form.WaitForTicks(7);
    QTimer::singleShot(0, &form, [&] { delivered = true; });
    form.WaitForTicks(0);
    form.WaitForTicks(-5);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(form.Line().TickCount(), 7); // not even reset
}

TEST_F(TickClockTest, WaitCountsTicksFromZero)
{
    TForm1& form = StartForm();
    form.WaitForTicks(15); // the count of an earlier wait
    CountTicks();
    form.WaitForTicks(10);
    EXPECT_EQ(form.Line().TickCount(), 10);
    EXPECT_EQ(ticks_, 10);
}

TEST_F(TickClockTest, AClickDuringAWaitRunsBeforeTheWaitEnds)
{
    TForm1& form = StartForm();
    form.show();
    QPushButton other(QStringLiteral("other"), &form);
    other.show();
    int clickedAtTick = -1;
    QObject::connect(&other, &QPushButton::clicked, &form,
                     [&] { form.Guard([&] { clickedAtTick = form.Line().TickCount(); }); });
    AtTick(5, [&] { QTest::mouseClick(&other, Qt::LeftButton); });
    form.WaitForTicks(20);
    EXPECT_GE(clickedAtTick, 5);
    EXPECT_LT(clickedAtTick, 20);
}

TEST_F(TickClockTest, ANestedWaitRestartsTheCount)
{
    struct Case {
        int outer, nestedAt, nested, expectedTicks;
    } const cases[] = {
        {50, 10, 20, 10 + 20 + 30}, // the outer wait counts on from where the nested one left
        {50, 10, 80, 10 + 80},      // a nested wait at least as long ends the outer at once
    };
    TForm1& form = StartForm();
    CountTicks();
    for (const Case& c : cases) {
        ticks_ = 0;
        bool nestedDone = false;
        AtTick(c.nestedAt, [&] {
            form.Guard([&] {
                form.WaitForTicks(c.nested);
                nestedDone = true;
            });
        });
        form.WaitForTicks(c.outer);
        EXPECT_TRUE(nestedDone);
        // A tick or two may land between the count check and the queued call.
        EXPECT_GE(ticks_, c.expectedTicks) << c.outer << "/" << c.nested;
        EXPECT_LE(ticks_, c.expectedTicks + 2) << c.outer << "/" << c.nested;
    }
}

TEST_F(TickClockTest, ClosingTheWindowDuringAWaitEndsTheProgramPromptly)
{
    TForm1& form = StartForm();
    form.show();
    CountTicks();
    bool waitReturned = false;
    int ticksAtClose = -1, ticksAtReturn = -1;
    QTimer::singleShot(0, &form, [&] {
        form.Guard([&] {
            FlowLock flow(form.Gate());
            form.WaitForTicks(1'000'000); // 100 minutes unless something ends it
            waitReturned = true;
            ticksAtReturn = ticks_;
        });
    });
    // Closed once the wait is under way.
    AtTick(10, [&] {
        ticksAtClose = ticks_;
        form.close();
    });
    // Only a net for a wait that the close does not end.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    safety.start(60'000);
    const int code = QApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(waitReturned);
    // The wait ended in the pass of the event loop that closed the window:
    // at most a tick of that pass came after the close.
    EXPECT_GE(ticksAtClose, 10);
    EXPECT_LE(ticksAtReturn - ticksAtClose, 1);
    EXPECT_TRUE(form.isHidden());
}

// The clock ticks only while a wait runs: an idle window gets no tick, every
// wait starts the clock, a nested wait that ends leaves it running for the
// outer one, and the last wait to end stops it.
TEST_F(TickClockTest, TheClockRunsOnlyWhileAWaitRuns)
{
    TForm1& form = StartForm();
    form.show();
    CountTicks();
    EXPECT_FALSE(form.Timer_error->isActive());
    IdleFor(10); // ten ticks' worth of an idle event loop
    EXPECT_EQ(ticks_, 0);

    bool activeInNested = false, activeAfterNested = false;
    AtTick(3, [&] {
        form.Guard([&] {
            form.WaitForTicks(4);
            activeInNested = true;
            activeAfterNested = form.Timer_error->isActive();
        });
    });
    form.WaitForTicks(10);
    EXPECT_TRUE(activeInNested);
    EXPECT_TRUE(activeAfterNested);
    EXPECT_FALSE(form.Timer_error->isActive());
    const int ticksOfTheWaits = ticks_;
    EXPECT_GE(ticksOfTheWaits, 3 + 4 + 6);

    IdleFor(10);
    EXPECT_EQ(ticks_, ticksOfTheWaits);
    // The next wait counts its ticks as ever.
    form.WaitForTicks(5);
    EXPECT_EQ(form.Line().TickCount(), 5);
    EXPECT_FALSE(form.Timer_error->isActive());
}
