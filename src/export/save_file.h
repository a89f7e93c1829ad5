#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` atomically: the file is replaced only once every
// byte is on disk; a failure leaves no partial file and an existing file as it
// was. Raises FileError naming the file, with the system's reason.
void SaveFileAtomically(const QString& path, const QByteArray& bytes);
