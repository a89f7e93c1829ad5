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
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // commit() alone can report success after a short write or a failed
    // flush: check both.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail();
    if (!file.commit())
        fail();
}
