/*
 * Defines the handlers of the window's period controls, and ShowHourIndex, which the archive read
 * calls after setting the hour index of each record.
 */
#include "form1.h"

void TForm1::StartupPeriod()
{
}

void TForm1::DateTimePicker1Change()
{
}

void TForm1::DateTimePicker1CloseUp()
{
}

void TForm1::godChange()
{
}

void TForm1::mes12Change()
{
}

void TForm1::den31Change()
{
}

void TForm1::cas_poyasChange()
{
}

void TForm1::UpDown2MouseDown()
{
}

void TForm1::UpDown2MouseUp()
{
}

void TForm1::UpDown3MouseUp()
{
}

void TForm1::UpDown4MouseUp()
{
}

void TForm1::UpDown5MouseUp()
{
}

void TForm1::ShowHourIndex()
{
}
