#pragma once

// What the exchange and the modem dial keep from one wait to the next.
class LinePacing {
public:
    // An exchange reached its deadline with no complete reply: the reply may
    // still come, so before the next request on this open line (`session`)
    // the line is emptied for `ticks` more.
    void OweGrace(int session, int ticks)
    {
        graceSession_ = session;
        graceTicks_ = ticks;
    }
    // The ticks still owed before a request on `session`, once; none after
    // the line was closed and opened again (that emptied it).
    int TakeGrace(int session)
    {
        const int ticks = graceSession_ == session ? graceTicks_ : 0;
        graceTicks_ = 0;
        return ticks;
    }

    // While the modem dials, Disconnect only asks the dial to end; the
    // connection then hangs up itself.
    void BeginDial() { dialling_ = true, dialCancelled_ = false; }
    void EndDial() { dialling_ = false; }
    bool Dialling() const { return dialling_; }
    void CancelDial() { dialCancelled_ = true; }
    bool DialCancelled() const { return dialCancelled_; }

private:
    int graceSession_ = 0;
    int graceTicks_ = 0;
    bool dialling_ = false;
    bool dialCancelled_ = false;
};
