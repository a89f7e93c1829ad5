#include "save_file.h"

#include "output_file.h"
#include "qlm_error.h"

#include <QDir>
#include <QSaveFile>

void SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // A device or a FIFO is written into: a rename would replace it.
    if (IsStreamOutput(path)) {
        WriteIntoStream(path, bytes);
        return;
    }
    QSaveFile file(path);
    const auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(QStringLiteral("Не удалось сохранить файл \"%1\"").arg(QDir::toNativeSeparators(path)), reason);
    };
    // Unbuffered, so a write that stops short comes back to this loop, and
    // the next write gives the system's reason (a full disk) instead of a
    // buffered flush's "Unknown error".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    // commit() alone can report success after a short write or a failed
    // flush: check both.
    if (written != bytes.size() || !file.flush())
        fail();
    if (!file.commit())
        fail();
}
