#include "atomic_file.h"

#include "qlm_error.h"

#include <QDir>
#include <QSaveFile>

void WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    const auto fail = [&](const QString& reason) {
        throw FileError(QStringLiteral("Ошибка записи файла ") + QDir::toNativeSeparators(path), reason);
    };
    QSaveFile file(path);
    // Unbuffered, so a write that stops short shows here with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    // commit() alone can report success after a short write or a failed flush.
    if (written != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(reason);
    }
    if (!file.commit())
        fail(file.errorString());
}
