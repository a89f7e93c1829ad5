#pragma once

#include <QByteArrayView>
#include <QString>

// Text from a Windows PC with Russian settings: the Windows-1251 code page.
// Every byte maps to one character; bytes below 0x80 are ASCII.
QString DecodeWindows1251(QByteArrayView bytes);
