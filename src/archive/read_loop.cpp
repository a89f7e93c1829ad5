#include "form1.h"

void TForm1::ButtonMClick()
{
}

void TForm1::ButtonSClick()
{
}

void TForm1::RunArchiveRead()
{
}

void TForm1::ReadArchiveRecord()
{
}
