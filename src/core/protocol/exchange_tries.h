#pragma once

#include <QString>
#include <QtGlobal>

// When a request is written again and how long the line is emptied before
// the next one: the rules that let a line without a checksum ask again
// without taking one request's reply for another's. Time is counted in
// ticks of the program's clock; a wait is the link's own reply wait.
//
// - A try is one request written. An unanswered try is followed at once by
//   the next, up to `Tries` in all; a late answer to an earlier try of the
//   same request is that request's answer.
// - After a request that needed more than one try, or stayed unanswered,
//   every reply of its tries may still be on its way: before a different
//   request the line is emptied until all of them can have come (OwedTicks
//   after its last try was written), so no late reply answers another
//   request.
// - A request whose tries all went unheard (no field of the meter at all,
//   not even one that is no number) makes the meter silent until it answers
//   again or the line is opened anew: its requests get one try.
class ExchangeTries {
public:
    static constexpr int Tries = 3;
    // The line must fall quiet for one wait within this many while it is
    // emptied; a line that does not is noise, and no reply can be told on it.
    static constexpr int NoiseWaits = 10;

    // The tries a request to `meter` on the line opened as `session` gets.
    int TriesFor(int session, int meter) const;

    // A request ended after `tries` tries, the last one written at tick
    // `lastWrite`, its replies owed for `owedTicks` after it (OwedTicks).
    // `heard`: a field of the meter came, though it was no answer (no number
    // where one is needed).
    void Ended(int session, int meter, int tries, bool answered, bool heard, qint64 lastWrite, int owedTicks);

    // The tick until which the line is emptied before the next request on
    // `session`: 0 when nothing is owed (the last request was answered at its
    // first try, or the line was opened since).
    qint64 EmptyUntil(int session) const;
    void Emptied() { emptyUntil_ = 0; }

    bool Silent(int session, int meter) const;
    // A new path to the meters on the same opening (a modem's call): no
    // meter is silent on it and nothing is owed.
    void Forget()
    {
        silentMeter_ = -1;
        emptyUntil_ = 0;
    }

    // Tries beyond each request's first, since the program started.
    int TriesAgain() const { return triesAgain_; }

private:
    int session_ = 0;
    int silentMeter_ = -1; // the meter that fell silent on `session_`; -1 none
    qint64 emptyUntil_ = 0;
    int triesAgain_ = 0;
};

// How long after its last try the replies of an ended request may still come,
// in ticks: none for one answered at its first try; the line's upper bound
// of a reply's delay (`upperBound`) for one left unanswered; for one answered
// at a later try, as long again as its answer took from the first try (the
// answer may be the first try's, and the last try's reply come as late after
// it), and a wait more, at least the upper bound.
int OwedTicks(int tries, bool answered, int upperBound, int answerSinceFirstTry, int waitTicks);

// What emptying the line before a request comes to on a pass of its wait.
enum class Emptying {
    Going,  // not yet: the time owed has not passed, or bytes still come
    Done,   // the time owed has passed and the line has been quiet for a wait
    Noise,  // the line has not been quiet for a wait within NoiseWaits waits of its time
};
// `now`, `start` (the emptying began), `lastByte` (the last byte came, or the
// last exchange read its reply) and `until` in ticks.
Emptying EmptyingAt(qint64 now, qint64 start, qint64 lastByte, qint64 until, int waitTicks);

// The one message for a line that never falls quiet.
QString LineNoiseMessage();
