/*
 * Emits DropDown first; directly connected slots finish before the list opens.
 */
#include "port_box.h"

void TPortBox::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}
