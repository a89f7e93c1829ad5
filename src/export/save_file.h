#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` atomically: the file is replaced only once every
// byte is on disk; a failure leaves no partial file and an existing file as it
// was. A character device or a FIFO is written into instead, and a socket
// or a folder refused (IsStreamOutput). Raises FileError naming the file,
// with the system's reason.
void SaveFileAtomically(const QString& path, const QByteArray& bytes);
