#pragma once

class TForm1;

// "Проверять каждое значение дважды" on the statistics table's menu: a
// check that the next reads ask every record's volume and operating time
// twice (the setting VerifyEveryValueSetting); disabled while a flow holds
// the window.
void AttachVerifyMenu(TForm1& form);
