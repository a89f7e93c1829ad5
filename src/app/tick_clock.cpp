#include "form1.h"
#include "meter_line.h"

void TForm1::Timer_errorTimer()
{
    line_->Tick();
}

void TForm1::WaitForTicks(int limit, const std::function<bool()>& done)
{
    line_->WaitForTicks(limit, done);
}
