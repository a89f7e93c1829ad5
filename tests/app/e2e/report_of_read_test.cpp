// What a report says of the read it prints, through the whole window against
// the simulated meter: the period is the period read, whatever the window
// showed before the press; a read across the year end; a read whose records
// went unanswered is shaded, asked about, or not printed at all; a read cut
// short ends where its answers end; the direction is the read's own.

#include "report_window.h"
#include "window_on_sim.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <optional>

namespace {

// A message box as the user met it, and the button the test pressed in it.
struct AnsweredBox {
    QString text;
    QStringList buttons;
    QString defaultButton;
};

class ReportOfReadTest : public WindowOnSim {
protected:
    void SetUp() override
    {
        WindowOnSim::SetUp();
        QGuiApplication::clipboard()->clear();
        pdf_ = Folder() + QStringLiteral("/report.pdf");
    }

    // The report printed into a PDF file, as "Отчет" prints it.
    void PrintToPdf()
    {
        QFile::remove(pdf_);
        form_->ReportPrinter = PdfPrinter(pdf_);
        form_->Button2->click();
    }

    // The next modal message box is answered with the button captioned
    // `caption` once it is up; what it showed is kept.
    void Answer(const QString& caption)
    {
        auto* poll = new QTimer(form_.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [this, poll, caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll->stop();
            poll->deleteLater();
            AnsweredBox seen{box->text(), {}, box->defaultButton() ? box->defaultButton()->text() : QString()};
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons.append(button->text());
                if (button->text() == caption)
                    chosen = button;
            }
            box_ = seen;
            if (chosen)
                chosen->click();
            else
                box->reject();
        });
        poll->start();
    }

    // The period line of the printed table page, its blanks collapsed.
    QString PrintedPeriodLine() const
    {
        for (const QStringList& page : PdfPageLines(pdf_))
            for (const QString& line : page)
                if (line.contains(QStringLiteral("за период с")))
                    return line;
        return {};
    }

    // The pages the report composes from the window as it is now.
    QList<ReportPage> ComposedPages() const
    {
        ReportInput input = form_->ReportInputFromWindow();
        return ComposeReport(input);
    }

    QString pdf_;
    std::optional<AnsweredBox> box_;
};

const QString DayPeriodLine = QStringLiteral("| за период с 00:59 14-10 по 00:59 15-10 2014 года |");

} // namespace

TEST_F(ReportOfReadTest, ASecondReadOfTheSameDayNamesItsOwnPeriod)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    PrintToPdf();
    EXPECT_EQ(PrintedPeriodLine(), DayPeriodLine);

    // The period is not touched: e_DATA shows the last record's label.
    form.RadioButton2->click();
    ASSERT_EQ(form.e_DATA->text(), QStringLiteral("00:15-10"));
    Press(form.ButtonS);
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(Hours(7008, 25), false));
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 14-10"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 15-10"));
    PrintToPdf();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(PrintedPeriodLine(), DayPeriodLine);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Otchet_po_QLM_N_12345_c_00:59 14-10_do_00:59 15-10  2014"));
    for (const ReportPage& page : ComposedPages())
        for (const ReportLine& line : page.lines)
            EXPECT_EQ(line.text.size(), 101) << line.text.toStdString();
}

TEST_F(ReportOfReadTest, AReadAfterDisconnectAndConnectNamesItsOwnPeriod)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    Disconnect();
    form.btnConnect->click();
    ASSERT_EQ(form.e_DATA->text(), QStringLiteral("QLM с архивом"));

    Press(form.ButtonS);
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 14-10"));
    PrintToPdf();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(PrintedPeriodLine(), DayPeriodLine);
}

TEST_F(ReportOfReadTest, AReadWhoseConnectFailsKeepsTheLastReadsPeriod)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    Read(form.ButtonS, {2014, 10, 14}, 0);
    Disconnect();
    form.cbPort->setEditText(Folder() + QStringLiteral("/no-such-port"));
    Read(form.ButtonS, {2014, 10, 16}, 3);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 14-10"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 15-10"));
}

TEST_F(ReportOfReadTest, AMonthReadAcrossTheYearEnd)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2015, 1, 20), QTime(12, 30));
    Read(form.ButtonM, {2014, 12, 15}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // 15 December to 15 January: 32 records.
    std::vector<ExpectedRecord> records;
    QStringList labels;
    for (QDate day(2014, 12, 15); day <= QDate(2015, 1, 15); day = day.addDays(1)) {
        records.push_back({(day.month() - 1) * 744 + (day.day() - 1) * 24});
        labels.append(QStringLiteral("   ") + day.toString(QStringLiteral("dd-MM")));
    }
    ASSERT_EQ(records.size(), 32u);
    // The simulated meter's archive starts its year again in January: its
    // counters go back from 31 December to 1 January, so 1 January, out of
    // order with the seventeen records before it, is asked once more and,
    // its answers agreeing, kept; the records after it follow it in order.
    QList<QByteArray> requests = ExpectedRequests(records);
    const QList<QByteArray> again = RecordRequests({records[17]});
    requests = requests.mid(0, 3 + 18 * 3) + again + requests.mid(3 + 18 * 3);
    EXPECT_EQ(sim_->Requests(), requests);
    EXPECT_EQ(form.Shown.read.facts.recheckedRecords, 1);
    // Record k labels row k + 2; the totals overwrite the last label.
    for (int k = 0; k < 31; ++k)
        EXPECT_EQ(form.StringGrid1->Cells(0, k + 2), labels[k]) << "record " << k;
    EXPECT_EQ(form.StringGrid1->Cells(0, 33), QStringLiteral("За 31 дн"));
    EXPECT_EQ(form.Shown.read.recordYear, 2015);
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 15-12"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 15-01"));

    // The title page runs from the first day's row to row LastRecordNo + 1.
    const QList<ReportPage> pages = ComposedPages();
    ASSERT_EQ(pages.size(), 2);
    const auto titleLine = std::find_if(pages[0].lines.cbegin(), pages[0].lines.cend(),
                                        [](const ReportLine& line) { return line.y == 10 + 3 * 25; });
    ASSERT_NE(titleLine, pages[0].lines.cend());
    EXPECT_EQ(titleLine->text, QStringLiteral("|                                    за период с    15-12 по     14-01  2015 года"
                                              "                   |"));
    form.ReportPrinter = PdfPrinter(pdf_);
    form.Button2->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Otchet_po_QLM_N_12345_c_   15-12_do_   14-01  2015"));
    EXPECT_EQ(PdfPageCount(pdf_), 2);
}

TEST_F(ReportOfReadTest, AMeterFallingSilentIsShadedAndAskedAbout)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    // Records 0 to 4 answer; from record 5 (hour 5, index 7013) on nothing.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(7013), [this] { sim_->SetSilent(true); });
    Read(form.ButtonS, {2014, 10, 14}, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // The texts are those of any such read; rows 6 to 25 (records 5 to 24) are shaded.
    std::vector<ExpectedRecord> records = Hours(7008, 5);
    for (int index = 7013; index <= 7032; ++index)
        records.push_back({index, false});
    // The totals cover hours 0 to 4.
    ExpectTable(ExpectedTable(records, DayLabels(25), QStringLiteral("За 04 ч ")));
    for (int row = 1; row <= 26; ++row)
        EXPECT_EQ(form.StringGrid1->RowShade(row).isValid(), row >= 6 && row <= 25) << "row " << row;

    Answer(QStringLiteral("Отмена"));
    PrintToPdf();
    ASSERT_TRUE(box_);
    EXPECT_TRUE(box_->text.contains(QStringLiteral("20 из 25"))) << box_->text.toStdString();
    EXPECT_EQ(box_->buttons, (QStringList{QStringLiteral("Печатать"), QStringLiteral("Отмена")}));
    EXPECT_EQ(box_->defaultButton, QStringLiteral("Отмена"));
    EXPECT_FALSE(QFile::exists(pdf_));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(form.Button2->isEnabled());

    box_.reset();
    Answer(QStringLiteral("Печатать"));
    PrintToPdf();
    ASSERT_TRUE(box_);
    EXPECT_EQ(PdfPageCount(pdf_), 1);

    // A change of the period clears the table and its shades.
    form.UpDown5->Click(true);
    for (int row = 1; row <= 26; ++row)
        EXPECT_FALSE(form.StringGrid1->RowShade(row).isValid()) << "row " << row;
}

TEST_F(ReportOfReadTest, AReadWithNoAnswerAtAllIsNotPrinted)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    // The meter is identified, then answers no archive request.
    sim_->SetNoArchive(true);
    form.btnConnect->click();
    ASSERT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));
    ChooseStart(form, {2014, 10, 14}, 0);
    Press(form.ButtonS);

    Answer(QString()); // closes it
    PrintToPdf();
    ASSERT_TRUE(box_);
    EXPECT_EQ(box_->text, QStringLiteral("QLM не ответил ни на одну запись: отчет не напечатан."));
    EXPECT_FALSE(QFile::exists(pdf_));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ReportOfReadTest, NoMeterIdentifiedStillPrintsNothingAndAsksNothing)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
    sim_->SetSilent(true);
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
    Answer(QStringLiteral("Печатать"));
    PrintToPdf();
    // The press has returned: a box it asked was answered, and noted, before
    // that; one left open would still be up.
    EXPECT_FALSE(box_);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(ReportOfReadTest, AMonthReadCutByALostLineEndsAtItsLastAnswerAndSaysSo)
{
    TForm1& form = StartWindow();
    now_ = QDateTime(QDate(2014, 12, 1), QTime(12, 0));
    // From 14 October: the line goes while record 12 (26 October) is positioned.
    sim_->OnRequest(MeterSim::ArchiveRequestOf(9 * 744 + 25 * 24), [this] { sim_->ClosePeer(); });
    Read(form.ButtonM, {2014, 10, 14}, 0);
    ASSERT_EQ(errors_.size(), 1) << errors_.join('\n').toStdString();
    errors_.clear();
    ASSERT_EQ(form.Shown.read.records.size(), 13);
    ASSERT_EQ(form.nomerqlm->text(), QStringLiteral("12345"));

    Answer(QStringLiteral("Печатать"));
    PrintToPdf();
    ASSERT_TRUE(box_);
    EXPECT_TRUE(box_->text.contains(QStringLiteral("чтение прервано на записи 12 из 32"))) << box_->text.toStdString();
    EXPECT_TRUE(box_->text.contains(QStringLiteral("QLM не ответил на 1 из 13 записей"))) << box_->text.toStdString();
    EXPECT_EQ(box_->defaultButton, QStringLiteral("Отмена"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_EQ(PdfPageCount(pdf_), 2);

    // Record 11 (25 October, 00:59) is the last answered: the day row 24-10 ends there.
    const TStringGrid& grid = *form.StringGrid1;
    const double start = grid.Cells(1, 1).toDouble();
    const double end = grid.Cells(1, 12).toDouble();
    ASSERT_GT(end, start);
    const QList<ReportPage> pages = ComposedPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].lines[25].text,
              QStringLiteral("|                                    за период с    14-10 по     24-10  2014 года                   |"));
    EXPECT_TRUE(pages[0].lines[42].text.startsWith(QStringLiteral("|          Показания на конец  периода:  V м3.=")
                                                   + QString::asprintf("%13.3f", end)));
    EXPECT_TRUE(pages[0].lines[44].text.startsWith(QStringLiteral("|                  И Т О Г О за период:  V м3.=")
                                                   + QString::asprintf("%13.3f", end - start)))
        << pages[0].lines[44].text.toStdString();
    EXPECT_TRUE(pages[0].lines[44].text.endsWith(QStringLiteral("  (неполные)  |")));
    EXPECT_EQ(pages[1].lines[3].text,
              QStringLiteral("|                              за период с 00:59 14-10 по  00:59 25-10  2014 года                   |"));
    EXPECT_TRUE(pages[1].lines[32].text.contains(QStringLiteral("|    нет ответа  |")));
    EXPECT_TRUE(pages[1].lines[34].text.startsWith(QStringLiteral("|                          | За 11 дн  |")));
    for (const ReportPage& page : pages)
        for (const ReportLine& line : page.lines)
            EXPECT_EQ(line.text.size(), 101) << line.text.toStdString();
    EXPECT_EQ(PrintedPeriodLine(), QStringLiteral("| за период с 14-10 по 24-10 2014 года |")); // the title page's
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Otchet_po_QLM_N_12345_c_   14-10_do_   24-10  2014"));
}

TEST_F(ReportOfReadTest, TheDirectionPrintedIsTheReadsNotTheButtonsAtPrintTime)
{
    TForm1& form = StartWindow();
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    form.RadioButton2->click();
    PrintToPdf();
    ASSERT_EQ(PdfPageCount(pdf_), 1);
    const QList<QStringList> forwardPages = PdfPageLines(pdf_);
    for (const QString& line : forwardPages.first())
        EXPECT_FALSE(line.contains(QStringLiteral("реверс"))) << line.toStdString();

    // And a reverse read printed with "прямой" chosen is the reverse read.
    Read(form.ButtonS, {2014, 10, 14}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    form.RadioButton1->click();
    PrintToPdf();
    const QStringList lines = PdfPageLines(pdf_).value(0);
    EXPECT_TRUE(lines.contains(QStringLiteral("| | | реверс | | | |"))) << lines.join('\n').toStdString();
}
