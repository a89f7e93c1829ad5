#pragma once

// What the modem dial keeps from one wait to the next.
class LinePacing {
public:
    // While the modem dials, Disconnect only asks the dial to end; the
    // connection then hangs up itself.
    void BeginDial() { dialling_ = true, dialCancelled_ = false; }
    void EndDial() { dialling_ = false; }
    bool Dialling() const { return dialling_; }
    void CancelDial() { dialCancelled_ = true; }
    bool DialCancelled() const { return dialCancelled_; }

private:
    bool dialling_ = false;
    bool dialCancelled_ = false;
};
