#include "bcomport.h"
#include "own_port.h"
#include "form_fixture.h"
#include "meter_sim.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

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

    void OpenEditor(TForm1& form)
    {
        form.show();
        QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(form.Memo1->isVisible());
        ASSERT_TRUE(form.telekniga->isVisible());
    }

    // Types a new last line into the editor, as the user would.
    static void TypeNewEntry(TForm1& form, const QString& entry)
    {
        form.Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(form.Memo1, Qt::Key_Return);
        QTest::keyClicks(form.Memo1, entry);
    }
};

struct RoundTrip {
    const char* name;
    std::optional<QByteArray> file;
    QStringList list;   // in telefon behind its fixed items: no blank entries
    QStringList editor; // in the editor: no blank lines at the end
    QByteArray saved;   // the file after "Сохранить"
    int wrappedLine;    // an editor line shown over several rows, or -1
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

const QString kLongEntry = QStringLiteral("89001234567 Иванов Иван Иванович, насосная станция на Заречной улице");
const QStringList kThree{"89001234567", "модем GPRS", "+7 900 765-43-21 склад"};

const RoundTrip kRoundTrips[] = {
    {"NoFile", std::nullopt, {}, {}, EmptyLines(21), -1},
    {"EmptyFile", QByteArray(""), {}, {}, EmptyLines(21), -1},
    {"ThreeEntries", WithCrLf(kThree), kThree, kThree, WithCrLf(kThree) + EmptyLines(18), -1},
    {"AsSavedWithItsPadding", WithCrLf(kThree) + EmptyLines(18), kThree, kThree, WithCrLf(kThree) + EmptyLines(18),
     -1},
    {"TwentyFiveEntriesAllKept", WithCrLf(Numbered(25)), Numbered(25), Numbered(25), WithCrLf(Numbered(25)), -1},
    {"LineFeedOnlyWithABlankLineAmongTheNumbers", QByteArray("89001234567\n\n89007654321\n"),
     {"89001234567", "89007654321"}, {"89001234567", "", "89007654321"},
     QByteArray("89001234567\r\n\r\n89007654321\r\n") + EmptyLines(18), -1},
    {"EndOfFileMark", QByteArray("89001234567\r\n\x1A" "89007654321\r\n"), {"89001234567"}, {"89001234567"},
     QByteArray("89001234567\r\n") + EmptyLines(20), -1},
    // "Иванов 89001234567", "№5 скважина", "Ёлкино" as a Windows PC writes them.
    {"Windows1251", QByteArray("\xC8\xE2\xE0\xED\xEE\xE2 89001234567\r\n\xB9" "5 \xF1\xEA\xE2\xE0\xE6\xE8\xED\xE0\r\n"
                               "\xA8\xEB\xEA\xE8\xED\xEE\r\n"),
     {"Иванов 89001234567", "№5 скважина", "Ёлкино"}, {"Иванов 89001234567", "№5 скважина", "Ёлкино"},
     QByteArray("Иванов 89001234567\r\n№5 скважина\r\nЁлкино\r\n") + EmptyLines(18), -1},
    {"LongEntryWrappedInTheEditor", WithCrLf({kLongEntry, "89007654321"}), {kLongEntry, "89007654321"},
     {kLongEntry, "89007654321"}, WithCrLf({kLongEntry, "89007654321"}) + EmptyLines(19), 0},
    // A CR alone would split the entry in the editor, and the save would
    // write two entries: it is a blank in the list and the editor alike.
    {"BareCarriageReturnInsideAnEntry", QByteArray("8900\r1234567 склад\r\n89007654321\r\n"),
     {"8900 1234567 склад", "89007654321"}, {"8900 1234567 склад", "89007654321"},
     WithCrLf({"8900 1234567 склад", "89007654321"}) + EmptyLines(19), -1},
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

    OpenEditor(form);
    if (c.wrappedLine >= 0) {
        const QTextBlock block = form.Memo1->document()->findBlockByNumber(c.wrappedLine);
        EXPECT_GT(block.layout()->lineCount(), 1) << "the entry is not shown wrapped";
    }
    QTest::mouseClick(form.telekniga, Qt::LeftButton);

    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(form.Memo1->isHidden());
    EXPECT_TRUE(form.telekniga->isHidden());
    // A book in the working folder is saved back there; without one the
    // first save goes to the user's data folder.
    const QString saved = QDir(c.file ? Folder() : DataFolder()).filePath(kFile);
    EXPECT_EQ(ReadBack(saved), c.saved);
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
    OpenEditor(form);
    TypeNewEntry(form, QStringLiteral("89005556677"));
    EXPECT_EQ(EditorLines(form), (QStringList{"89001234567", "89007654321", "89005556677"}));
    QTest::mouseClick(form.telekniga, Qt::LeftButton);

    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBack(), QByteArray("89001234567\r\n89007654321\r\n89005556677\r\n") + EmptyLines(18));
    EXPECT_EQ(ListEntries(form), (QStringList{"89001234567", "89007654321", "89005556677"}));
    EXPECT_EQ(form.telefon->currentText(), QStringLiteral("89001234567")); // the choice stays

    // Opened again, the editor shows the edits; nothing is read again.
    QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(form.Memo1->isVisible());
    EXPECT_EQ(EditorLines(form), (QStringList{"89001234567", "89007654321", "89005556677"}));
}

// An entry is dialled without its note. One that cannot be dialled stays
// what the user wrote, in the list, the editor and the file, and is refused.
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
    EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("\"101\u010DATZ\" не является номером телефона: знак \"\u010D\"")))
        << errors_[0].toStdString();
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
    OpenEditor(form);
    QTest::mouseClick(form.telekniga, Qt::LeftButton);
    EXPECT_EQ(ReadBack(), book);
}

TEST_F(PhoneBookTest, EscapeClosesTheEditorWithoutSaving)
{
    const QByteArray old("89001234567\r\n");
    WriteFile(kFile, old);
    TForm1& form = StartForm();
    OpenEditor(form);
    TypeNewEntry(form, QStringLiteral("89005556677"));
    QTest::keyClick(form.Memo1, Qt::Key_Escape);

    EXPECT_TRUE(form.Memo1->isHidden());
    EXPECT_TRUE(form.telekniga->isHidden());
    EXPECT_EQ(ReadBack(), old);
    EXPECT_EQ(ListEntries(form), QStringList{"89001234567"});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PhoneBookTest, SaveOntoAFolderFailsAndKeepsTheEdits)
{
    WriteFile(kFile, "");
    TForm1& form = StartForm();
    ASSERT_TRUE(QDir(Folder()).remove(kFile));
    ASSERT_TRUE(QDir(Folder()).mkdir(kFile));
    WriteFile(kFile + QStringLiteral("/inside.txt"), "kept");
    OpenEditor(form);
    TypeNewEntry(form, QStringLiteral("89005556677"));
    QTest::mouseClick(form.telekniga, Qt::LeftButton);

    EXPECT_EQ(errors_, QStringList{QStringLiteral("Ошибка записи файла Telekniga.txt\nFilename refers to a directory")});
    EXPECT_TRUE(form.Memo1->isHidden());
    EXPECT_EQ(EditorLines(form), (QStringList{"", "89005556677"}));
    EXPECT_EQ(ReadBack(kFile + QStringLiteral("/inside.txt")), QByteArray("kept"));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{kFile});
}

// A disk that fills up in the middle of a save, made with a file-size limit
// in a child process so the limit does not reach the other tests. The child
// saves and sends back the error it showed, the editor's text and whether
// the editor is still shown.
TEST_F(PhoneBookTest, SaveCutShortByAFullDiskKeepsTheOldFileAndTheEdits)
{
    const QByteArray old("89001234567\r\n89007654321\r\n");
    WriteFile(kFile, old);
    TForm1& form = StartForm();
    OpenEditor(form);
    QStringList edited;
    for (int i = 1; i <= 40; ++i)
        edited.append(QString::asprintf("890055566%02d  насосная станция %02d", i, i));
    form.Memo1->setPlainText(edited.join(QLatin1Char('\n'))); // about 2,000 bytes to write

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        QTest::mouseClick(form.telekniga, Qt::LeftButton);
        const QByteArray report = errors_.join(QLatin1Char('|')).toUtf8() + '\0' + form.Memo1->toPlainText().toUtf8() +
                                  '\0' + (form.Memo1->isHidden() ? "hidden" : "shown");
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
    EXPECT_EQ(QString::fromUtf8(parts[0]),
              QStringLiteral("Ошибка записи файла Telekniga.txt\n") + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(QString::fromUtf8(parts[1]), edited.join(QLatin1Char('\n')));
    EXPECT_EQ(parts[2], QByteArray("hidden"));
    EXPECT_EQ(ReadBack(), old);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{kFile});
}

TEST_F(PhoneBookTest, UnreadablePhoneBookIsShownAndStartUpGoesOn)
{
    ASSERT_TRUE(QDir(Folder()).mkdir(kFile));
    TForm1& form = StartForm();

    EXPECT_EQ(errors_, QStringList{QStringLiteral("Ошибка чтения файла Telekniga.txt\nfile to open is a directory")});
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

    // The period comes out as in a start with no phone book at all.
    form_.reset();
    ASSERT_TRUE(QDir(Folder()).rmdir(kFile));
    TForm1& clean = StartForm();
    EXPECT_EQ(recordDate, clean.DateTimePicker2->DateTime());
    EXPECT_EQ(startDate, clean.S.StartDate);
    EXPECT_EQ(year, clean.god->text());
    EXPECT_EQ(month, clean.mes12->text());
    EXPECT_EQ(day, clean.den31->text());
    EXPECT_EQ(errors_.size(), 1);
}

TEST_F(PhoneBookTest, ADoubleClickOnTheLinkBoxWhileAFlowHoldsItOpensNoEditor)
{
    TForm1& form = StartForm();
    form.show();
    {
        FlowLock flow(form.Gate());
        ASSERT_FALSE(form.telefon->isEnabled());
        QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
        EXPECT_TRUE(form.Memo1->isHidden());
        EXPECT_TRUE(form.telekniga->isHidden());
    }
    // Released, the box opens the editor again.
    QTest::mouseDClick(form.telefon->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(form.Memo1->isVisible());
}

// Started from the desktop, the working folder is the user's home, where no
// phone book is: the book is read from and saved to the user's data folder,
// which the first save makes.
TEST_F(PhoneBookTest, WithoutABookHereTheBookLivesInTheUsersDataFolder)
{
    const QString book = QDir(DataFolder()).filePath(kFile);
    ASSERT_FALSE(QFileInfo::exists(DataFolder()));
    TForm1& form = StartForm();
    OpenEditor(form);
    TypeNewEntry(form, QStringLiteral("89005556677"));
    QTest::mouseClick(form.telekniga, Qt::LeftButton);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBack(book), QByteArray("\r\n89005556677\r\n") + EmptyLines(19));
    EXPECT_FALSE(QFileInfo::exists(QDir(Folder()).filePath(kFile)));

    // The next start reads it from there, and saves back there.
    form_.reset();
    TForm1& restarted = StartForm();
    EXPECT_EQ(ListEntries(restarted), (QStringList{"89005556677"})); // blank lines are no entries
    OpenEditor(restarted);
    restarted.Memo1->setPlainText(QStringLiteral("89001234567"));
    QTest::mouseClick(restarted.telekniga, Qt::LeftButton);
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
    OpenEditor(form);
    TypeNewEntry(form, QStringLiteral("89005556677"));
    QTest::mouseClick(form.telekniga, Qt::LeftButton);
    EXPECT_EQ(ReadBack(), QByteArray("89001234567\r\n89005556677\r\n") + EmptyLines(19));
    EXPECT_EQ(ReadBack(other), QByteArray("89990000000\r\n"));
}
