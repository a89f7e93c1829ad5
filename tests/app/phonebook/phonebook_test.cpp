#include "bcomport.h"
#include "own_port.h"
#include "form_fixture.h"
#include "meter_sim.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "phonebook/phonebook_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kFile = QStringLiteral("Telekniga.txt");

QByteArray EmptyLines(int count)
{
    return QByteArray("\r\n").repeated(count);
}

// The entries behind telefon's two fixed items.
QStringList ListEntries(const TForm1& form)
{
    QStringList entries;
    for (int i = 2; i < form.telefon->count(); ++i)
        entries.append(form.telefon->itemText(i));
    return entries;
}

QStringList EditorLines(const TForm1& form)
{
    QStringList lines;
    for (QTextBlock block = form.Memo1->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// An empty editor still has its one empty line.
QStringList AsEditorLines(const QStringList& entries)
{
    return entries.isEmpty() ? QStringList{QString()} : entries;
}

class PhoneBookTest : public FormFixture {
protected:
    // A name is taken in the working folder.
    QByteArray ReadBack(const QString& name = kFile) const
    {
        QFile file(QDir(Folder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    static PhoneBookDialog* ShownEditor(TForm1& form)
    {
        for (auto* dialog : form.findChildren<PhoneBookDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // The editor as a double click on the link box opens it.
    static PhoneBookDialog& OpenEditor(TForm1& form)
    {
        form.show();
        QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
        PhoneBookDialog* dialog = ShownEditor(form);
        if (!dialog)
            throw std::runtime_error("the phone book editor did not open");
        return *dialog;
    }

    static QLineEdit* CellEditor(PhoneBookDialog& dialog)
    {
        for (auto* editor : dialog.Table->viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // Types into the open cell editor, without Enter.
    static void Type(PhoneBookDialog& dialog, const QString& text)
    {
        QLineEdit* editor = CellEditor(dialog);
        ASSERT_NE(editor, nullptr) << "no cell is being edited";
        // QTest's own clicks know only Latin keys: a Cyrillic letter comes
        // as the text of a key press, as a keyboard layout gives it.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor, &press);
        }
    }

    static void Enter(PhoneBookDialog& dialog)
    {
        QLineEdit* editor = CellEditor(dialog);
        ASSERT_NE(editor, nullptr) << "no cell is being edited";
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // A cell's text replaced, as the user does with "Изменить".
    static void Retype(PhoneBookDialog& dialog, int row, int column, const QString& text)
    {
        dialog.Table->setCurrentCell(row, column);
        dialog.ChangeButton->click();
        QLineEdit* editor = CellEditor(dialog);
        ASSERT_NE(editor, nullptr) << "no cell is being edited";
        editor->selectAll();
        Type(dialog, text);
        Enter(dialog);
    }

    // A new entry at the end: "Добавить", its number typed, then its note.
    static void AddEntry(PhoneBookDialog& dialog, const QString& number, const QString& note = {})
    {
        dialog.AddButton->click();
        Type(dialog, number);
        Enter(dialog);
        if (!note.isEmpty())
            Retype(dialog, dialog.Table->rowCount() - 1, 1, note);
    }

    static void Save(PhoneBookDialog& dialog)
    {
        dialog.Buttons->button(QDialogButtonBox::Save)->click();
    }

    static QMessageBox* Question(PhoneBookDialog& dialog)
    {
        for (auto* box : dialog.findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
};

struct RoundTrip {
    const char* name;
    std::optional<QByteArray> file;
    QStringList list;   // in telefon behind its fixed items: no blank entries
    QStringList editor; // in the editor: no blank lines at the end
};

void PrintTo(const RoundTrip& trip, std::ostream* out)
{
    *out << trip.name;
}

QStringList Numbered(int count)
{
    QStringList entries;
    for (int i = 1; i <= count; ++i)
        entries.append(QString::asprintf("890012345%02d", i));
    return entries;
}

QByteArray WithCrLf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

const QStringList kThree{"89001234567", "модем GPRS", "+7 900 765-43-21 склад"};

// Saved without a change, a book is left as it is, byte for byte, however
// it was written; with no book yet the first save writes an empty one.
const RoundTrip kRoundTrips[] = {
    {"NoFile", std::nullopt, {}, {}},
    {"EmptyFile", QByteArray(""), {}, {}},
    {"ThreeEntries", WithCrLf(kThree), kThree, kThree},
    {"AsSavedWithItsPadding", WithCrLf(kThree) + EmptyLines(18), kThree, kThree},
    {"TwentyFiveEntriesAllKept", WithCrLf(Numbered(25)), Numbered(25), Numbered(25)},
    {"LineFeedOnlyWithABlankLineAmongTheNumbers", QByteArray("89001234567\n\n89007654321\n"),
     {"89001234567", "89007654321"}, {"89001234567", "", "89007654321"}},
    {"EndOfFileMark", QByteArray("89001234567\r\n\x1A" "89007654321\r\n"), {"89001234567"}, {"89001234567"}},
    // "Иванов 89001234567", "№5 скважина", "Ёлкино" as a Windows PC writes them.
    {"Windows1251", QByteArray("\xC8\xE2\xE0\xED\xEE\xE2 89001234567\r\n\xB9" "5 \xF1\xEA\xE2\xE0\xE6\xE8\xED\xE0\r\n"
                               "\xA8\xEB\xEA\xE8\xED\xEE\r\n"),
     {"Иванов 89001234567", "№5 скважина", "Ёлкино"}, {"Иванов 89001234567", "№5 скважина", "Ёлкино"}},
    // A CR alone would split the entry: it is a blank in the list and the
    // editor alike, and the file keeps it.
    {"BareCarriageReturnInsideAnEntry", QByteArray("8900\r1234567 склад\r\n89007654321\r\n"),
     {"8900 1234567 склад", "89007654321"}, {"8900 1234567 склад", "89007654321"}},
};

class PhoneBookRoundTrip : public PhoneBookTest, public testing::WithParamInterface<RoundTrip> {};

} // namespace

TEST_P(PhoneBookRoundTrip, LoadSaveAndRestart)
{
    const RoundTrip& c = GetParam();
    if (c.file)
        WriteFile(kFile, *c.file);

    TForm1& form = StartForm();
    EXPECT_EQ(ListEntries(form), c.list);
    EXPECT_EQ(form.telefon->itemText(0), QStringLiteral("нет модема"));
    EXPECT_EQ(form.telefon->itemText(1), QStringLiteral("модем GPRS(TCP/IP)"));
    EXPECT_EQ(form.telefon->currentIndex(), 0);
    EXPECT_EQ(form.telefon->currentText(), QStringLiteral("нет модема"));
    EXPECT_EQ(EditorLines(form), AsEditorLines(c.editor));
    EXPECT_TRUE(form.Memo1->isHidden());

    PhoneBookDialog& editor = OpenEditor(form);
    EXPECT_EQ(editor.Entries(), c.editor);
    EXPECT_FALSE(editor.Changed());
    Save(editor);

    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ShownEditor(form), nullptr);
    // A book in the working folder is saved back there; without one the
    // first save goes to the user's data folder.
    const QString saved = QDir(c.file ? Folder() : DataFolder()).filePath(kFile);
    EXPECT_EQ(ReadBack(saved), c.file ? *c.file : EmptyLines(21));
    EXPECT_EQ(ListEntries(form), c.list);
    EXPECT_EQ(form.telefon->currentText(), QStringLiteral("нет модема"));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              c.file ? QStringList{kFile} : QStringList{});

    form_.reset();
    TForm1& restarted = StartForm();
    EXPECT_EQ(ListEntries(restarted), c.list);
    EXPECT_EQ(EditorLines(restarted), AsEditorLines(c.editor));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PhoneBookRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST_F(PhoneBookTest, ANumberAddedAtTheEndFollowsTheOthersAndCanBeDialledOnceSaved)
{
    WriteFile(kFile, QByteArray("89001234567\r\n89007654321\r\n") + EmptyLines(19)); // as saved
    TForm1& form = StartForm();
    form.telefon->setCurrentIndex(2);
    PhoneBookDialog& editor = OpenEditor(form);
    EXPECT_EQ(editor.Table->item(0, 0)->text(), QStringLiteral("89001234567"));
    AddEntry(editor, QStringLiteral("8 900 555-66-77"), QStringLiteral("Насосная"));
    EXPECT_EQ(editor.Entries(), (QStringList{"89001234567", "89007654321", "8 900 555-66-77  Насосная"}));
    EXPECT_TRUE(editor.Changed());
    Save(editor);

    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBack(), QByteArray("89001234567\r\n89007654321\r\n8 900 555-66-77  Насосная\r\n") + EmptyLines(18));
    EXPECT_EQ(ListEntries(form), (QStringList{"89001234567", "89007654321", "8 900 555-66-77  Насосная"}));
    EXPECT_EQ(form.telefon->currentText(), QStringLiteral("89001234567")); // the choice stays

    // Opened again, the editor shows the book as saved, number and note apart.
    PhoneBookDialog& again = OpenEditor(form);
    ASSERT_EQ(again.Table->rowCount(), 3);
    EXPECT_EQ(again.Table->item(2, 0)->text(), QStringLiteral("8 900 555-66-77"));
    EXPECT_EQ(again.Table->item(2, 1)->text(), QStringLiteral("Насосная"));
}

// Changed, moved and removed through the editor's own buttons, a book keeps
// every other line as its file had it: here one written on a Windows PC,
// with its code page and a note after a single blank.
TEST_F(PhoneBookTest, EditsChangeOnlyTheLinesTheyTouch)
{
    const QByteArray ivanov("\xC8\xE2\xE0\xED\xEE\xE2 89001234567"); // "Иванов 89001234567"
    const QByteArray pump("8 (900) 765-43-21 \xED\xE0\xF1\xEE\xF1\xED\xE0\xFF"); // "... насосная"
    const QByteArray third("89005556677");
    WriteFile(kFile, ivanov + "\r\n" + pump + "\r\n" + third + "\r\n" + EmptyLines(18));
    struct Case {
        const char* what;
        std::function<void(PhoneBookDialog&)> edit;
        QByteArray saved;
    } const cases[] = {
        {"the note of one entry",
         [](PhoneBookDialog& d) { Retype(d, 1, 1, QStringLiteral("склад")); },
         ivanov + "\r\n8 (900) 765-43-21 \xF1\xEA\xEB\xE0\xE4\r\n" + third + "\r\n" + EmptyLines(18)},
        {"the number of one entry", [](PhoneBookDialog& d) { Retype(d, 2, 0, QStringLiteral("89001112233")); },
         ivanov + "\r\n" + pump + "\r\n89001112233\r\n" + EmptyLines(18)},
        {"moved down",
         [](PhoneBookDialog& d) {
             d.Table->setCurrentCell(0, 0);
             d.DownButton->click();
         },
         pump + "\r\n" + ivanov + "\r\n" + third + "\r\n" + EmptyLines(18)},
        {"moved up",
         [](PhoneBookDialog& d) {
             d.Table->setCurrentCell(2, 0);
             d.UpButton->click();
         },
         ivanov + "\r\n" + third + "\r\n" + pump + "\r\n" + EmptyLines(18)},
        {"removed", [](PhoneBookDialog& d) {
             d.Table->setCurrentCell(1, 1);
             d.RemoveButton->click();
         },
         ivanov + "\r\n" + third + "\r\n" + EmptyLines(19)},
        // Typed back to what it was, the entry is the file's line again.
        {"changed and changed back",
         [](PhoneBookDialog& d) {
             Retype(d, 1, 1, QStringLiteral("склад"));
             Retype(d, 1, 1, QStringLiteral("насосная"));
         },
         {}},
    };
    const QByteArray original = ReadBack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, original);
        TForm1& form = StartForm();
        PhoneBookDialog& editor = OpenEditor(form);
        c.edit(editor);
        Save(editor);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ReadBack(), c.saved.isEmpty() ? original : c.saved);
        form_.reset();
    }
}

// An entry is dialled without its note. One that cannot be dialled stays
// what the user wrote, in the list, the editor and the file, and is refused
// by the connect and marked in the editor with the connect's own reason.
TEST_F(PhoneBookTest, AnEntryIsDialledWithoutItsNoteAndOneThatCannotBeDialledIsKeptButRefused)
{
    const QByteArray book = QByteArray("8 (900) 123-45-67 Насосная\r\n101\xC4\x8D" "ATZ\r\n") + EmptyLines(19);
    WriteFile(kFile, book);
    MeterSim sim(1);
    sim.SetModem(true);
    sim.SetDialDelay(0);
    TForm1& form = StartForm();
    form.Timer_error->setInterval(1); // the dial waits in ticks
    form.cbPort->setEditText(OwnPortPath(sim.PortPath()));
    const QStringList entries{QStringLiteral("8 (900) 123-45-67 Насосная"), QStringLiteral("101\u010DATZ")};
    EXPECT_EQ(ListEntries(form), entries);

    form.telefon->setCurrentIndex(3);
    form.btnConnect->click();
    ASSERT_EQ(errors_.size(), 1);
    const QString refusal = errors_[0];
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("\"101\u010DATZ\" не является номером телефона: знак \"\u010D\"")))
        << refusal.toStdString();
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_TRUE(sim.Requests().isEmpty());

    form.telefon->setCurrentIndex(2);
    form.btnConnect->click();
    EXPECT_EQ(errors_.size(), 1);
    ASSERT_FALSE(sim.Requests().isEmpty());
    EXPECT_EQ(sim.Requests().first(), QByteArray("ATDT89001234567\r"));
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
    EXPECT_EQ(ListEntries(form), entries);
    EXPECT_EQ(EditorLines(form), entries);

    PhoneBookDialog& editor = OpenEditor(form);
    EXPECT_EQ(editor.Refusal(0), QString());
    EXPECT_EQ(editor.Refusal(1), refusal);
    EXPECT_EQ(editor.Table->item(1, 0)->toolTip(), refusal);
    EXPECT_FALSE(editor.Table->item(1, 0)->icon().isNull());
    EXPECT_TRUE(editor.Table->item(0, 0)->icon().isNull());
    editor.Table->setCurrentCell(1, 0);
    EXPECT_EQ(editor.CheckLabel->text(), refusal);
    editor.Table->setCurrentCell(0, 0);
    EXPECT_EQ(editor.CheckLabel->text(), QString());
    Save(editor);
    EXPECT_EQ(ReadBack(), book);
}

// The number is checked at every key, before it is entered: what is shown is
// what a connect would say of the entry as it would be.
TEST_F(PhoneBookTest, ANumberIsCheckedAsItIsTyped)
{
    WriteFile(kFile, "89001234567 Насосная\r\n");
    TForm1& form = StartForm();
    PhoneBookDialog& editor = OpenEditor(form);
    editor.Table->setCurrentCell(0, 0);
    editor.ChangeButton->click();
    QLineEdit* cell = CellEditor(editor);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), QStringLiteral("89001234567"));
    EXPECT_EQ(editor.CheckLabel->text(), QString());
    QTest::keyClick(cell, Qt::Key_End);

    struct Step {
        const char* keys;
        const char* says; // the start of the check's text; empty: dialled
    } const steps[] = {
        {"8", ""}, // 12 characters, as many as are dialled
        {"9", "\"8900123456789 Насосная\" не является номером телефона: модем набирает не больше 12 знаков"},
        {"\b\b", ""},
        {"x", "\"89001234567x Насосная\" не является номером телефона: знак \"x\" не набирается"},
        {"\b", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        for (const char* key = step.keys; *key; ++key) {
            if (*key == '\b')
                QTest::keyClick(cell, Qt::Key_Backspace);
            else
                QTest::keyClicks(cell, QString(QLatin1Char(*key)));
        }
        if (*step.says == '\0')
            EXPECT_EQ(editor.CheckLabel->text(), QString());
        else
            EXPECT_TRUE(editor.CheckLabel->text().startsWith(QString::fromUtf8(step.says)))
                << editor.CheckLabel->text().toStdString();
        EXPECT_EQ(cell->toolTip(), editor.CheckLabel->text());
        EXPECT_EQ(cell->palette().color(QPalette::Base) != editor.Table->palette().color(QPalette::Base),
                  *step.says != '\0');
    }
    // Nothing is taken until the cell is entered.
    EXPECT_EQ(editor.Table->item(0, 0)->text(), QStringLiteral("89001234567"));
    EXPECT_EQ(editor.Table->item(0, 0)->toolTip(), QString());
    QTest::keyClicks(cell, QStringLiteral("999"));
    Enter(editor);
    EXPECT_EQ(editor.Entries(), QStringList{"89001234567999 Насосная"});
    EXPECT_TRUE(editor.Refusal(0).contains(QStringLiteral("не больше 12 знаков")));
    EXPECT_EQ(editor.Table->item(0, 0)->toolTip(), editor.Refusal(0));
}

TEST_F(PhoneBookTest, ClosingWithChangesAsksFirst)
{
    const QByteArray old("89001234567\r\n");
    WriteFile(kFile, old);
    TForm1& form = StartForm();

    // Nothing changed: the editor closes without a question.
    PhoneBookDialog& unchanged = OpenEditor(form);
    QTest::keyClick(unchanged.Table, Qt::Key_Escape);
    EXPECT_EQ(ShownEditor(form), nullptr);

    PhoneBookDialog& editor = OpenEditor(form);
    editor.AddButton->click();
    Type(editor, QStringLiteral("89005556677")); // still in its cell, not entered
    editor.Buttons->button(QDialogButtonBox::Cancel)->click();
    QMessageBox* question = Question(editor);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Сохранить изменения в телефонной книге?"));
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.Entries(), (QStringList{"89001234567", "89005556677"}));

    editor.reject(); // Escape, the window's close button
    question = Question(editor);
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Discard)->click();
    EXPECT_EQ(ShownEditor(form), nullptr);
    EXPECT_EQ(ReadBack(), old);
    EXPECT_EQ(ListEntries(form), QStringList{"89001234567"});

    PhoneBookDialog& third = OpenEditor(form);
    EXPECT_EQ(third.Entries(), QStringList{"89001234567"}); // the discarded entry is gone
    AddEntry(third, QStringLiteral("89005556677"));
    third.reject();
    question = Question(third);
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Save)->click();
    EXPECT_EQ(ShownEditor(form), nullptr);
    EXPECT_EQ(ReadBack(), QByteArray("89001234567\r\n89005556677\r\n") + EmptyLines(19));
    EXPECT_EQ(ListEntries(form), (QStringList{"89001234567", "89005556677"}));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PhoneBookTest, SaveOntoAFolderFailsAndKeepsTheEdits)
{
    WriteFile(kFile, "");
    TForm1& form = StartForm();
    PhoneBookDialog& editor = OpenEditor(form);
    ASSERT_TRUE(QDir(Folder()).remove(kFile));
    ASSERT_TRUE(QDir(Folder()).mkdir(kFile));
    WriteFile(kFile + QStringLiteral("/inside.txt"), "kept");
    AddEntry(editor, QStringLiteral("89005556677"));
    Save(editor);

    EXPECT_EQ(errors_, QStringList{QStringLiteral("Не удалось сохранить файл \"Telekniga.txt\"\nэто папка")});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.Entries(), QStringList{"89005556677"});
    EXPECT_EQ(ReadBack(kFile + QStringLiteral("/inside.txt")), QByteArray("kept"));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{kFile});
    EXPECT_EQ(ListEntries(form), QStringList{});
}

// A disk that fills up in the middle of a save, made with a file-size limit
// in a child process so the limit does not reach the other tests. The child
// saves and sends back the error it showed, the editor's entries and whether
// the editor is still shown.
TEST_F(PhoneBookTest, SaveCutShortByAFullDiskKeepsTheOldFileAndTheEdits)
{
    const QByteArray old("89001234567\r\n89007654321\r\n");
    WriteFile(kFile, old);
    TForm1& form = StartForm();
    PhoneBookDialog& editor = OpenEditor(form);
    QStringList edited{"89001234567", "89007654321"};
    for (int i = 1; i <= 40; ++i) {
        AddEntry(editor, QString::asprintf("890055566%02d", i), QStringLiteral("насосная станция %1").arg(i));
        edited.append(QString::asprintf("890055566%02d  насосная станция %d", i, i));
    }
    ASSERT_EQ(editor.Entries(), edited); // about 2,000 bytes to write

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        Save(editor);
        const QByteArray report = errors_.join(QLatin1Char('|')).toUtf8() + '\0' +
                                  editor.Entries().join(QLatin1Char('\n')).toUtf8() + '\0' +
                                  (editor.isVisible() ? "shown" : "hidden");
        const ssize_t written = write(pipeEnds[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    close(pipeEnds[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    const QList<QByteArray> parts = report.split('\0');
    ASSERT_EQ(parts.size(), 3);
    // The reason is the system's own text, in the user's language.
    EXPECT_EQ(QString::fromUtf8(parts[0]), QStringLiteral("Не удалось сохранить файл \"Telekniga.txt\"\n") +
                                               QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(QString::fromUtf8(parts[1]), edited.join(QLatin1Char('\n')));
    EXPECT_EQ(parts[2], QByteArray("shown"));
    EXPECT_EQ(ReadBack(), old);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{kFile});
}

TEST_F(PhoneBookTest, UnreadablePhoneBookIsShownAndStartUpGoesOn)
{
    ASSERT_TRUE(QDir(Folder()).mkdir(kFile));
    TForm1& form = StartForm();

    const QString unreadable = QStringLiteral("Ошибка чтения файла Telekniga.txt\nfile to open is a directory");
    EXPECT_EQ(errors_, QStringList{unreadable});
    EXPECT_EQ(form.telefon->count(), 2);
    EXPECT_EQ(form.telefon->currentText(), QStringLiteral("нет модема"));
    EXPECT_EQ(EditorLines(form), QStringList{QString()});
    // The steps after the phone book ran: the grid headings, the period.
    const char* headings[] = {"Дата", "V м3", "Vсут.м3", "Tн,ч", "Tн,мин", "Tн,ч.мин"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(form.StringGrid1->Cells(column, 0), QString::fromUtf8(headings[column]));
    const QDateTime recordDate = form.DateTimePicker2->DateTime();
    const QDateTime startDate = form.S.StartDate;
    const QString year = form.god->text(), month = form.mes12->text(), day = form.den31->text();

    // The editor would start from nothing and then replace the book: it
    // says why it cannot open instead.
    form.show();
    QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(ShownEditor(form), nullptr);
    EXPECT_EQ(errors_, (QStringList{unreadable, unreadable}));

    // The period comes out as in a start with no phone book at all.
    form_.reset();
    ASSERT_TRUE(QDir(Folder()).rmdir(kFile));
    TForm1& clean = StartForm();
    EXPECT_EQ(recordDate, clean.DateTimePicker2->DateTime());
    EXPECT_EQ(startDate, clean.S.StartDate);
    EXPECT_EQ(year, clean.god->text());
    EXPECT_EQ(month, clean.mes12->text());
    EXPECT_EQ(day, clean.den31->text());
    EXPECT_EQ(errors_.size(), 2);
}

TEST_F(PhoneBookTest, ADoubleClickOnTheLinkBoxWhileAFlowHoldsItOpensNoEditor)
{
    TForm1& form = StartForm();
    form.show();
    {
        FlowLock flow(form.Gate());
        ASSERT_FALSE(form.telefon->isEnabled());
        QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
        EXPECT_EQ(ShownEditor(form), nullptr);
    }
    // Released, the box opens the editor again, and only one at a time.
    QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
    EXPECT_NE(ShownEditor(form), nullptr);
    form.ShowPhoneBookEditor();
    int shown = 0;
    for (auto* dialog : form.findChildren<PhoneBookDialog*>())
        shown += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// Started from the desktop, the working folder is the user's home, where no
// phone book is: the book is read from and saved to the user's data folder,
// which the first save makes.
TEST_F(PhoneBookTest, WithoutABookHereTheBookLivesInTheUsersDataFolder)
{
    const QString book = QDir(DataFolder()).filePath(kFile);
    ASSERT_FALSE(QFileInfo::exists(DataFolder()));
    TForm1& form = StartForm();
    PhoneBookDialog& editor = OpenEditor(form);
    AddEntry(editor, QStringLiteral("89005556677"));
    Save(editor);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBack(book), QByteArray("89005556677\r\n") + EmptyLines(20));
    EXPECT_FALSE(QFileInfo::exists(QDir(Folder()).filePath(kFile)));

    // The next start reads it from there, and saves back there.
    form_.reset();
    TForm1& restarted = StartForm();
    EXPECT_EQ(ListEntries(restarted), (QStringList{"89005556677"}));
    PhoneBookDialog& again = OpenEditor(restarted);
    Retype(again, 0, 0, QStringLiteral("89001234567"));
    Save(again);
    EXPECT_EQ(ReadBack(book), QByteArray("89001234567\r\n") + EmptyLines(20));
    EXPECT_FALSE(QFileInfo::exists(QDir(Folder()).filePath(kFile)));
}

// A book in the folder the program starts in wins over the one in the data
// folder, and is the one saved.
TEST_F(PhoneBookTest, ABookInTheStartFolderIsReadAndSavedThere)
{
    const QString other = QDir(DataFolder()).filePath(kFile);
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("89990000000\r\n");
    }
    WriteFile(kFile, "89001234567\r\n");
    TForm1& form = StartForm();
    EXPECT_EQ(ListEntries(form), QStringList{"89001234567"});
    PhoneBookDialog& editor = OpenEditor(form);
    AddEntry(editor, QStringLiteral("89005556677"));
    Save(editor);
    EXPECT_EQ(ReadBack(), QByteArray("89001234567\r\n89005556677\r\n") + EmptyLines(19));
    EXPECT_EQ(ReadBack(other), QByteArray("89990000000\r\n"));
}
