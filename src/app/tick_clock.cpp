#include "form1.h"

#include <QCoreApplication>

void TForm1::Timer_errorTimer()
{
    ++S.TickCount;
}

void TForm1::WaitForTicks(int limit, const std::function<bool()>& done)
{
    if (limit <= 0)
        return;
    S.TickCount = 0;
    ++waitDepth_;
    // Sleeps until the next event: an idle wait wakes only for the 6 ms tick.
    while (S.TickCount < limit && !closing_ && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --waitDepth_;
}
