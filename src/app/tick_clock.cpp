/*
 * Passes the window's ticks and waits to the one line that engine_ holds, so engine_ must exist
 * before these run.
 */
#include "form1.h"
#include "meter_engine.h"
#include "meter_line.h"

void TForm1::Timer_errorTimer()
{
    Line().Tick();
}

void TForm1::WaitForTicks(int limit, const std::function<bool()>& done)
{
    Line().WaitForTicks(limit, done);
}

MeterLine& TForm1::Line()
{
    return engine_->Line();
}

MeterLink& TForm1::Link()
{
    return engine_->Link();
}
