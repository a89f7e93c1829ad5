#pragma once

#include <QByteArray>
#include <QString>

// Writes the file whole or not at all: an interruption or a failed write
// leaves the file as it was. Raises FileError naming the file and the
// system's reason.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
