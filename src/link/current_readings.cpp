/*
 * A form handler with an empty body: calling it changes nothing.
 */
#include "form1.h"

void TForm1::Button1Click()
{
}
