/*
 * These form handlers have empty bodies, so calling them changes nothing.
 */
#include "form1.h"

void TForm1::StartupPhoneBook()
{
}

void TForm1::telefonDblClick()
{
}

void TForm1::teleknigaClick()
{
}
