/*
 * These form handlers have empty bodies, so calling them changes nothing.
 */
#include "form1.h"

void TForm1::btnConnectClick()
{
}

void TForm1::btnDisconnectClick()
{
}

void TForm1::e_NomerChange()
{
}

void TForm1::UpDown1MouseUp()
{
}
