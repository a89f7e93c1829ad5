#include "form1.h"

#include "phonebook/phonebook_file.h"
#include "phonebook/phonebook_lines.h"
#include "phonebook_dialog.h"
#include "phonebook_location.h"
#include "qlm_error.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTextBlock>

#include <optional>

namespace {

QString ReadErrorMessage(const QString& path)
{
    return QStringLiteral("Ошибка чтения файла ") + path;
}

QString WriteErrorMessage(const QString& path)
{
    return QStringLiteral("Ошибка записи файла ") + path;
}

// The file's bytes; nothing when there is no file yet, which every first run
// has: that is an empty book.
std::optional<QByteArray> ReadPhoneBookBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return std::nullopt;
        throw FileError(ReadErrorMessage(path), file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(ReadErrorMessage(path), file.errorString());
    return bytes;
}

QStringList ReadPhoneBookFile(const QString& path)
{
    return DecodePhoneBook(ReadPhoneBookBytes(path).value_or(QByteArray()));
}

// Replaces the file in one step: a save that fails half-way leaves the old
// phone book whole.
void WritePhoneBookFile(const QString& path, const QByteArray& bytes)
{
    MakePhoneBookFolder(path); // the user's data folder, at the first save
    QSaveFile file(path);
    // Unbuffered, so a write that stops short comes back to this loop, and
    // the next write gives the system's reason (a full disk).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(WriteErrorMessage(path), file.errorString());
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    // commit() alone can report success after a short write or a failed
    // flush, so both are checked before it.
    if (written != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(WriteErrorMessage(path), reason);
    }
    if (!file.commit())
        throw FileError(WriteErrorMessage(path), file.errorString());
}

// The editor's own lines: an entry shown wrapped over several rows is still
// one line.
QStringList EditorLines(const QPlainTextEdit& editor)
{
    QStringList lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// The link box's two fixed items, then the phone book's numbers. Filling
// it runs no handler, and the text shown stays.
void FillLinkBox(QComboBox& box, const QStringList& entries)
{
    const QSignalBlocker blocker(&box);
    const QString shown = box.currentText();
    while (box.count() > 2)
        box.removeItem(box.count() - 1);
    box.addItems(PhoneBookListEntries(entries));
    const int index = box.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box.setCurrentIndex(index);
    else
        box.setEditText(shown);
}

} // namespace

void TForm1::StartupPhoneBook()
{
    S.PhoneBookPath = PhoneBookPath();
    const QStringList entries = ReadPhoneBookFile(S.PhoneBookPath);
    FillLinkBox(*telefon, entries);
    Memo1->setPlainText(PhoneBookEditorLines(entries).join(QLatin1Char('\n')));
    telefon->setCurrentIndex(0);
}

void TForm1::telefonDblClick()
{
    ShowPhoneBookEditor();
}

void TForm1::ShowPhoneBookEditor()
{
    for (auto* open : findChildren<PhoneBookDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    // Read afresh: another program may have changed the file since start-up,
    // and the editor keeps the file's own bytes of every line not edited.
    if (S.PhoneBookPath.isEmpty())
        S.PhoneBookPath = PhoneBookPath();
    const std::optional<QByteArray> bytes = ReadPhoneBookBytes(S.PhoneBookPath);
    auto* editor = new PhoneBookDialog(S.PhoneBookPath, ReadPhoneBookLines(bytes.value_or(QByteArray())),
                                       bytes.has_value(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->ShowError = [this](const QString& text) { ShowError(text); };
    connect(editor, &PhoneBookDialog::Saved, this, [this](const QStringList& entries) {
        // A number just saved can be dialled at once.
        FillLinkBox(*telefon, entries);
        Memo1->setPlainText(PhoneBookEditorLines(entries).join(QLatin1Char('\n')));
    });
    editor->open();
}

void TForm1::teleknigaClick()
{
    Memo1->hide();
    telekniga->hide();
    const QStringList lines = EditorLines(*Memo1);
    // Back to the file that was read, or where a first one belongs.
    if (S.PhoneBookPath.isEmpty())
        S.PhoneBookPath = PhoneBookPath();
    WritePhoneBookFile(S.PhoneBookPath, EncodePhoneBook(lines));
    // A number just saved can be dialled at once.
    FillLinkBox(*telefon, lines);
}
