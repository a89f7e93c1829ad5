#pragma once

#include <QByteArrayView>
#include <QByteArray>
#include <QString>

#include <optional>

// Text from a Windows PC with Russian settings: the Windows-1251 code page.
// Every byte maps to one character; bytes below 0x80 are ASCII.
QString DecodeWindows1251(QByteArrayView bytes);

// The bytes of `text` in that code page; nothing when a character has no
// byte there.
std::optional<QByteArray> EncodeWindows1251(QStringView text);
