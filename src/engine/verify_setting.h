#pragma once

// "Проверять каждое значение дважды": the window asks every record's volume
// and operating time twice (ArchiveReadRequest::verify), kept in the user's
// settings as archive/verifyEveryValue; off when never set.
bool VerifyEveryValueSetting();
void SetVerifyEveryValueSetting(bool on);
