#include "tick_clock.h"

#include "form1.h"

#include <QCoreApplication>
#include <QTimer>

TickClockUser::TickClockUser(QTimer& clock, int& users) : clock_(clock), users_(users)
{
    if (users_++ == 0)
        clock_.start();
}

TickClockUser::~TickClockUser()
{
    if (--users_ == 0)
        clock_.stop();
}

void TForm1::Timer_errorTimer()
{
    ++S.TickCount;
    ++ticks_;
}

void TForm1::WaitForTicks(int limit, const std::function<bool()>& done)
{
    if (limit <= 0)
        return;
    S.TickCount = 0;
    const TickClockUser clock(*Timer_error, waitDepth_);
    // Sleeps until the next event: an idle wait wakes only for the 6 ms tick.
    while (S.TickCount < limit && (!closing_ || hangingUpAtClose_) && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
