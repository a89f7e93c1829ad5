#include "form1.h"

void TForm1::StartupPrinters()
{
}

void TForm1::printerallChange()
{
}

void TForm1::printerallClick()
{
}
