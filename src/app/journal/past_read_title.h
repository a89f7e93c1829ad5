#pragma once

class TForm1;

// The window's title names the read its table shows when that read came
// from the history ("… — Чтение из истории: № 12345, сутки с …"), so a past
// read is never taken for one just read; the window's own title otherwise.
// Called as each handler of the window returns.
void ShowPastReadInTitle(TForm1& form);
