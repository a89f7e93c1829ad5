#include "protocol/exchange_tries.h"

#include <gtest/gtest.h>

namespace {

constexpr int Wait = 10;   // ticks a wait
constexpr int Session = 1;
constexpr int Meter = 1;

} // namespace

// Each step ends a request; the table gives what the next request then gets.
TEST(ExchangeTries, TriesAndTheLineEmptiedAfterEachRequest)
{
    struct Step {
        const char* what;
        int session, meter, tries;
        bool answered, heard;
        qint64 lastWrite;
        int owed;            // ticks its replies may still come (OwedTicks)
        int nextTries;       // for the next request to the same meter on the same line
        qint64 emptyUntil;   // before that request
    };
    const Step steps[] = {
        {"answered at the first try: nothing owed", Session, Meter, 1, true, true, 0, 0, 3, 0},
        {"answered at the second: every try's reply may still come", Session, Meter, 2, true, true, 100, 40, 3, 140},
        {"three tries of no number: heard, not silent", Session, Meter, 3, false, true, 150, 40, 3, 190},
        {"three unanswered tries: silent", Session, Meter, 3, false, false, 200, 40, 1, 240},
        {"silent and unanswered again", Session, Meter, 1, false, false, 300, 20, 1, 320},
        {"a silent meter that answers is heard again", Session, Meter, 1, true, true, 400, 0, 3, 0},
        {"silent once more", Session, Meter, 3, false, false, 500, 40, 1, 540},
        {"silent, then no number: heard again", Session, Meter, 1, false, true, 550, 40, 3, 590},
        {"silent once more again", Session, Meter, 3, false, false, 560, 40, 1, 600},
        {"another meter on the line answers: the silent one stays silent", Session, 2, 1, true, true, 600, 0, 1, 0},
        {"on the line opened again only its own requests count", Session + 1, 2, 3, false, false, 700, 40, 3, 740},
    };
    ExchangeTries tries;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        tries.Ended(step.session, step.meter, step.tries, step.answered, step.heard, step.lastWrite, step.owed);
        EXPECT_EQ(tries.EmptyUntil(step.session), step.emptyUntil);
        if (step.session == Session + 1) {
            // The old line's debts and silence are gone with it.
            EXPECT_EQ(tries.EmptyUntil(Session), 0);
            EXPECT_EQ(tries.TriesFor(Session + 2, 2), 3);
            continue;
        }
        EXPECT_EQ(tries.TriesFor(step.session, Meter), step.nextTries);
    }
    EXPECT_EQ(tries.TriesAgain(), 1 + 2 + 2 + 2 + 2 + 2);
    tries.Emptied();
    EXPECT_EQ(tries.EmptyUntil(Session + 1), 0);
}

// How long the replies of an ended request may still come after its last try.
TEST(ExchangeTries, TheRepliesOwedCoverTheLinesDelay)
{
    const struct {
        const char* what;
        int tries;
        bool answered;
        int upperBound, answerSinceFirstTry;
        int owed;
    } cases[] = {
        {"answered at once: nothing", 1, true, 40, 8, 0},
        {"unanswered: the line's upper bound", 3, false, 40, 0, 40},
        {"unanswered by a silent meter, nothing learned", 1, false, 20, 0, 20},
        {"answered at a later try soon after it", 2, true, 40, 15, 40},
        // The answer may be the first try's, 350 ticks late: the second
        // try's may come as late after it, and a wait more.
        {"answered at a later try long after the first", 2, true, 40, 350, 360},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwedTicks(c.tries, c.answered, c.upperBound, c.answerSinceFirstTry, Wait), c.owed) << c.what;
}

TEST(ExchangeTries, EmptyingEndsWhenItsTimeIsOverAndTheLineHasBeenQuietForAWait)
{
    const struct {
        const char* what;
        qint64 now, start, lastByte, until;
        Emptying expected;
    } cases[] = {
        {"before its time", 30, 20, 10, 40, Emptying::Going},
        {"its time over, quiet since the reply", 40, 20, 10, 40, Emptying::Done},
        {"its time over, a stale byte a moment ago", 40, 20, 35, 40, Emptying::Going},
        {"a wait of quiet after the stale byte", 45, 20, 35, 40, Emptying::Done},
        {"owed nothing more, quiet", 20, 20, 5, 0, Emptying::Done},
        {"bytes for ten waits after its time: noise", 140, 20, 139, 40, Emptying::Noise},
        {"bytes for nearly ten waits after its time", 139, 20, 138, 40, Emptying::Going},
        {"a long time owed is no noise", 300, 20, 299, 400, Emptying::Going},
        {"bytes for ten waits, nothing owed: noise", 120, 20, 119, 0, Emptying::Noise},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmptyingAt(c.now, c.start, c.lastByte, c.until, Wait), c.expected) << c.what;
}
