// A past read opened from the journal into a window with no meter: its
// table, report, files and chart say what the read itself said when it was
// read from the simulated meter, and the line stays as it was.

#include "consumption_chart_window.h"
#include "own_port.h"
#include "journal_fixture.h"
#include "no_printers.h"
#include "report_window.h"
#include "results_export.h"
#include "save_dialog_answer.h"
#include "workbook_reader.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWindow>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QStackedBarSeries>

namespace {

const bool isolated = [] {
    KeepPrintersAway();
    return true;
}();

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every output of the read in the window, as the user gets it.
struct Outputs {
    GridTexts grid;
    QString pdfName;
    QList<QStringList> pdfPages;
    QString title; // the report's title on the clipboard
    QString csvName;
    QByteArray csv;
    QJsonArray workbook;
    QString chartTitle;
    QString chartFigures;
    QStringList bars; // label and the height of each bar set
};

class PastReadTest : public JournalFixture {
protected:
    void ChoosePdfFile()
    {
        const QString item = ResultsExport::PdfFileItem();
        form_->printerall->setCurrentIndex(form_->printerall->findText(item));
        emit form_->printerall->textActivated(item);
    }

    Outputs OutputsOfWindow(const QString& name, bool report = true)
    {
        Outputs out;
        out.grid = GridOf(*form_);
        if (report) {
            ChoosePdfFile();
            const QString pdf = Folder() + QStringLiteral("/%1.pdf").arg(name);
            SaveDialogAnswer answer(pdf);
            form_->Button2->click();
            out.pdfName = answer.Offered().name;
            out.pdfPages = PdfPageLines(pdf);
            out.title = QGuiApplication::clipboard()->text();
        }
        {
            const QString csv = Folder() + QStringLiteral("/%1.csv").arg(name);
            SaveDialogAnswer answer(csv);
            form_->Export->SaveCsvAction()->trigger();
            out.csvName = answer.Offered().name;
            out.csv = Contents(csv);
        }
        {
            const QString xlsx = Folder() + QStringLiteral("/%1.xlsx").arg(name);
            SaveDialogAnswer answer(xlsx);
            form_->Export->SaveXlsxAction()->trigger();
            out.workbook = ReadWorkbook(xlsx).rows;
        }
        auto* chartAction = form_->StringGrid1->findChild<QAction*>(QStringLiteral("actionConsumptionChart"));
        EXPECT_TRUE(chartAction->isEnabled());
        chartAction->trigger();
        auto* chart = form_->findChild<ConsumptionChartWindow*>();
        out.chartTitle = chart->windowTitle();
        out.chartFigures = chart->findChild<QLabel*>(QStringLiteral("figures"))->text();
        for (QAbstractSeries* series : chart->Chart()->series()) {
            auto* stacked = qobject_cast<QStackedBarSeries*>(series);
            if (!stacked)
                continue;
            const QStringList labels =
                qobject_cast<QBarCategoryAxis*>(chart->Chart()->axes(Qt::Horizontal).value(0))->categories();
            for (int i = 0; i < labels.size(); ++i) {
                QString bar = labels[i];
                for (QBarSet* set : stacked->barSets())
                    bar += QLatin1Char(' ') + QString::number(set->at(i), 'g', 12);
                out.bars.append(bar);
            }
        }
        chart->close();
        EXPECT_EQ(errors_, QStringList());
        return out;
    }

    void ExpectSameOutputs(const Outputs& past, const Outputs& live)
    {
        EXPECT_EQ(past.grid.rows, live.grid.rows);
        EXPECT_EQ(past.grid.shades, live.grid.shades);
        EXPECT_EQ(past.pdfName, live.pdfName);
        EXPECT_EQ(past.pdfPages, live.pdfPages);
        EXPECT_EQ(past.title, live.title);
        EXPECT_EQ(past.csvName, live.csvName);
        EXPECT_EQ(past.csv, live.csv);
        EXPECT_EQ(past.workbook, live.workbook);
        EXPECT_EQ(past.chartTitle, live.chartTitle);
        EXPECT_EQ(past.chartFigures, live.chartFigures);
        EXPECT_EQ(past.bars, live.bars);
    }

    // The read kept as the window keeps it, then a new window with no meter.
    void KeepAndRestartWithoutMeter()
    {
        KeptMeter meter;
        meter.serial = QStringLiteral("12345.0"); // as the meter answers it
        meter.port = OwnPortPath(sim_->PortPath());
        meter.diameter = QStringLiteral("50.0");
        Keep(KeptReadOfWindow(*form_, meter, QDateTime(QDate(2014, 10, 20), QTime(12, 0))));
        form_.reset();
        sim_.reset();
        errors_.clear();
        QGuiApplication::clipboard()->clear();
        StartForm();
    }

    // The journal's latest read, opened in the window.
    void OpenLatestRead()
    {
        JournalWindow* journal = journal_ = OpenJournal();
        ASSERT_TRUE(journal);
        journal->ChooseRead(0);
        ASSERT_TRUE(journal->OpenButton()->isEnabled());
        journal->OpenButton()->click();
        ASSERT_EQ(errors_, QStringList());
    }

    JournalWindow* journal_ = nullptr;
};

TEST_F(PastReadTest, AMonthReadReopenedWithNoMeterSaysWhatItSaidWhenItWasRead)
{
    TForm1& live = Start();
    live.Timer_error->setInterval(1);
    live.RadioButton2->click();
    Read(live.ButtonM, {2014, 9, 1}, 0);
    ASSERT_EQ(errors_, QStringList());
    ASSERT_EQ(live.Shown.read.records.size(), 31);
    const Outputs read = OutputsOfWindow(QStringLiteral("live"));
    ASSERT_EQ(read.pdfName, QStringLiteral("QLM_12345_2014-09-01_reverse.pdf"));
    ASSERT_EQ(read.pdfPages.size(), 2);

    KeepAndRestartWithoutMeter();
    TForm1& form = *form_;
    // Another direction and period chosen: the read brings its own.
    form.RadioButton1->click();
    const QString lineText = form.e1_DATA->text();
    const bool connectUsable = form.btnConnect->isEnabled();
    const bool disconnectUsable = form.btnDisconnect->isEnabled();
    const QString ownTitle = form.windowTitle();
    OpenLatestRead();
    // The window says whose read it shows and when it was read, and comes
    // in front of the journal, which is no window kept above it.
    EXPECT_EQ(form.windowTitle(), ownTitle + QStringLiteral(" — Чтение из истории: № 12345, месяц с 01.09.2014 00:59, "
                                                            "обратный, прочитано 20.10.2014 12:30"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::activeWindow(), &form);
    ASSERT_TRUE(journal_ && journal_->windowHandle());
    EXPECT_EQ(journal_->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(journal_->isVisible());

    EXPECT_EQ(form.god->text(), QStringLiteral("2014"));
    EXPECT_EQ(form.mes12->text(), QStringLiteral("9"));
    EXPECT_EQ(form.den31->text(), QStringLiteral("1"));
    EXPECT_EQ(form.cas_poyas->text(), QStringLiteral("0"));
    ExpectSameOutputs(OutputsOfWindow(QStringLiteral("past")), read);
    // No meter is pretended: the line, the serial box and the buttons are as they were.
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_EQ(form.e1_DATA->text(), lineText);
    EXPECT_EQ(form.nomerqlm->text(), QStringLiteral("0000"));
    EXPECT_EQ(form.btnConnect->isEnabled(), connectUsable);
    EXPECT_EQ(form.btnDisconnect->isEnabled(), disconnectUsable);
    EXPECT_TRUE(form.RadioButton1->isChecked());

    // A new period empties the table, and the read's meter goes with it.
    form.UpDown5->Click(true);
    EXPECT_FALSE(form.Shown.fromHistory);
    EXPECT_EQ(form.windowTitle(), ownTitle);
    EXPECT_EQ(form.TableSerialText(), QStringLiteral("0000"));
}

TEST_F(PastReadTest, ADayReadWithAnUnansweredHourIsShadedAndMarkedAsWhenItWasRead)
{
    TForm1& live = Start();
    live.Timer_error->setInterval(1);
    sim_->SetMissingRecords({7020}); // hour 12 of 14 October
    Read(live.ButtonS, {2014, 10, 14}, 5);
    ASSERT_EQ(errors_, QStringList());
    const Outputs read = OutputsOfWindow(QStringLiteral("live"), false);
    ASSERT_TRUE(read.grid.shades[8].isValid());
    // The hour the meter did not answer shows nothing, nor do the rows after the totals.
    ASSERT_EQ(read.grid.rows[8].mid(1), QStringList(5, QString()));
    ASSERT_EQ(read.grid.rows[30], QStringList(6, QString()));
    ASSERT_TRUE(read.chartFigures.contains(QStringLiteral("неполные"))) << read.chartFigures.toStdString();
    // Hour 13 is measured from hour 11: its cells and its CSV row say two hours.
    ASSERT_TRUE(read.grid.rows[9][2].endsWith(QStringLiteral(" за 2 ч"))) << read.grid.rows[9][2].toStdString();
    ASSERT_TRUE(read.csv.split('\n').value(9).endsWith(",прямой,2\r")) << read.csv.toStdString();

    KeepAndRestartWithoutMeter();
    OpenLatestRead();
    ExpectSameOutputs(OutputsOfWindow(QStringLiteral("past"), false), read);
}

TEST_F(PastReadTest, NoReadOpensWhileAFlowHoldsTheWindow)
{
    StartForm();
    KeptMeter meter;
    meter.serial = QStringLiteral("20017");
    KeptRead read;
    read.meter = meter;
    read.startDate = QDate(2014, 10, 14);
    read.recordsAsked = 25;
    read.readAt = QDateTime(QDate(2014, 10, 20), QTime(9, 0));
    Keep(read);
    JournalWindow* journal = OpenJournal();
    ASSERT_TRUE(journal);
    ASSERT_TRUE(journal->OpenButton()->isEnabled());
    {
        FlowLock flow(form_->Gate());
        EXPECT_FALSE(journal->OpenButton()->isEnabled());
        journal->OpenChosenRead();
        EXPECT_FALSE(form_->Shown.fromHistory);
    }
    EXPECT_TRUE(journal->OpenButton()->isEnabled());
    journal->OpenChosenRead();
    ASSERT_TRUE(form_->Shown.fromHistory);
    EXPECT_EQ(form_->TableSerialText(), QStringLiteral("20017"));
    EXPECT_EQ(errors_, QStringList());
}

} // namespace
