// The watch of the current readings through the real window against the
// simulated meter: the five values as the meter gives them, refreshed with
// their times; a reading that goes unanswered; the flow from the counter;
// the log file; the window's flow lock.

#include "flow_plot.h"
#include "live_watch.h"
#include "read_fixture.h"
#include "save_dialog_answer.h"
#include "watch_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray Heading = Bom + "Время,\"V прямой, м³\",\"V реверс, м³\",\"T работы, ч:мин\",\"Q, м³/ч\",\"Q, %\","
                                 "\"ΔV/Δt, м³/ч\",\"± ΔV/Δt, м³/ч\"\r\n";

QByteArray Value(char argument)
{
    return QByteArray("\x80\xFA") + argument;
}

// The requests of one cycle, in the order the watch shows the readings.
QList<QByteArray> CycleRequests()
{
    return {Value('1'), Value('0'), Value('3'), Value('4'), Value('6')};
}

class WatchTest : public ReadFixture {
protected:
    TForm1& StartWatching()
    {
        TForm1& form = Start();
        // The simulator answers within the pass of the event loop that
        // carries the request: a 1 ms tick changes no outcome.
        form.Timer_error->setInterval(1);
        now_ = QDateTime(QDate(2014, 10, 20), QTime(12, 30));
        // A period is chosen, so the read buttons are usable but for the watch.
        ChooseStart(form, QDate(2014, 10, 13), 0);
        sim_->ClearRequests();
        WatchAction()->trigger(); // the reconnect runs inside, the cycles after it
        return form;
    }

    QAction* WatchAction() const { return form_->GroupBox6->findChild<QAction*>(QStringLiteral("actionWatch")); }
    LiveWatch& Watch() const { return *form_->findChild<LiveWatch*>(); }

    bool WaitForCycles(int count) const
    {
        return QTest::qWaitFor([this, count] { return Watch().Cycles() >= count; }, 20000);
    }

    QLabel* Label(const char* kind, int index) const
    {
        return Watch().Window()->findChild<QLabel*>(QString::fromLatin1(kind) + QString::number(index));
    }

    QString Text(const char* name) const { return Watch().Window()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    // The watch stops after the cycle in which the meter is asked for the
    // flow in per cent the n-th time from now, so it runs exactly n cycles.
    void StopAfterCycles(int n)
    {
        auto left = std::make_shared<int>(n);
        sim_->OnRequest(MeterSim::ValueRequestOf('6'), [this, left] {
            if (--*left == 0)
                Watch().Stop();
        }, MeterSim::When::AfterAnswer);
    }

    bool WaitForEnd() const
    {
        return QTest::qWaitFor([this] { return !Watch().Running() && !form_->Gate().Held(); }, 20000);
    }

    struct Shown {
        QString value, time, note;
        bool greyed;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* os)
        {
            *os << '{' << qPrintable(shown.value) << ", " << qPrintable(shown.time) << ", " << qPrintable(shown.note)
                << (shown.greyed ? ", greyed}" : "}");
        }
    };
    Shown ShownOf(int index) const
    {
        return {Label("WatchValue", index)->text(), Label("WatchTime", index)->text(),
                Label("WatchNote", index)->text(), !Label("WatchValue", index)->isEnabled()};
    }
};

} // namespace

TEST_F(WatchTest, FiveReadingsAsTheMeterGivesThemRefreshedWithTheirTimes)
{
    TForm1& form = StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_TRUE(Watch().Window()->isVisible());
    const QString at = QStringLiteral("12:30:00");
    EXPECT_EQ(ShownOf(1).value, QStringLiteral("4321.500"));
    EXPECT_EQ(ShownOf(0).value, QStringLiteral("12.345"));
    EXPECT_EQ(ShownOf(3).value, QStringLiteral("123:45"));
    EXPECT_EQ(ShownOf(4).value, QStringLiteral("1.234"));
    EXPECT_EQ(ShownOf(6).value, QStringLiteral("12.50"));
    for (int index : {0, 1, 3, 4, 6}) {
        EXPECT_EQ(ShownOf(index).time, at) << index;
        EXPECT_FALSE(ShownOf(index).greyed) << index;
        EXPECT_EQ(ShownOf(index).note, QString()) << index;
    }
    // The read's reconnect, then the five readings cycle after cycle.
    const QList<QByteArray> requests = sim_->Requests();
    ASSERT_GE(requests.size(), 8);
    EXPECT_EQ(requests.mid(0, 8), IdentificationRequests() + CycleRequests());

    // The meter's readings move and time goes on: the next cycles show it.
    now_ = now_.addSecs(7);
    MeterValues& values = sim_->Values();
    values.forwardVolume = 4321.75;
    values.reverseVolume = 12.5;
    values.operatingMinutes = 7426;
    values.flowRate = 2.5;
    values.flowPercent = 25;
    const int seen = Watch().Cycles();
    ASSERT_TRUE(WaitForCycles(seen + 2));
    EXPECT_EQ(ShownOf(1), (Shown{"4321.750", "12:30:07", "", false}));
    EXPECT_EQ(ShownOf(0), (Shown{"12.500", "12:30:07", "", false}));
    EXPECT_EQ(ShownOf(3), (Shown{"123:46", "12:30:07", "", false}));
    EXPECT_EQ(ShownOf(4), (Shown{"2.500", "12:30:07", "", false}));
    EXPECT_EQ(ShownOf(6), (Shown{"25.00", "12:30:07", "", false}));
    const QList<QByteArray> later = sim_->Requests().mid(3);
    for (qsizetype i = 0; i < later.size(); ++i)
        EXPECT_EQ(later[i], CycleRequests()[i % 5]) << i;

    // The watch is a flow: nothing else may use or close the line meanwhile.
    EXPECT_TRUE(form.Gate().Held());
    for (QWidget* control : std::initializer_list<QWidget*>{form.Button1, form.ButtonS, form.ButtonM, form.btnDisconnect,
                                                            form.e_Nomer, form.telefon, form.UpDown1})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(WatchAction()->isEnabled());

    // Closing its window ends the watch and gives the window back.
    Watch().Window()->close();
    ASSERT_TRUE(WaitForEnd());
    for (QWidget* control : std::initializer_list<QWidget*>{form.Button1, form.ButtonS, form.ButtonM, form.btnDisconnect,
                                                            form.e_Nomer, form.telefon, form.UpDown1})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(WatchAction()->isEnabled());
    EXPECT_TRUE(form.BComPort1->Connected());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(WatchTest, AReadingThatGoesUnansweredKeepsItsValueGreyedWithItsTime)
{
    StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    // From now on the flow goes unanswered and the per cent holds no number.
    now_ = now_.addSecs(5);
    const int silence = sim_->OnRequest(MeterSim::ValueRequestOf('4'), [this] { sim_->SetSilent(true); });
    const int voice = sim_->OnRequest(MeterSim::ValueRequestOf('4'), [this] { sim_->SetSilent(false); },
                                      MeterSim::When::AfterAnswer);
    sim_->OverrideField('6', "   1x.50");
    ASSERT_TRUE(WaitForCycles(Watch().Cycles() + 2));
    EXPECT_EQ(ShownOf(4), (Shown{"1.234", "12:30:00", "нет ответа, значение от 12:30:00", true}));
    EXPECT_EQ(ShownOf(6), (Shown{"12.50", "12:30:00", "ошибка в данных, значение от 12:30:00", true}));
    EXPECT_EQ(ShownOf(1), (Shown{"4321.500", "12:30:05", "", false}));
    EXPECT_EQ(ShownOf(3), (Shown{"123:45", "12:30:05", "", false}));

    // The meter answers again: the readings are fresh once more.
    sim_->RemoveHook(silence);
    sim_->RemoveHook(voice);
    sim_->ClearOverrides();
    now_ = now_.addSecs(5);
    ASSERT_TRUE(WaitForCycles(Watch().Cycles() + 2));
    EXPECT_EQ(ShownOf(4), (Shown{"1.234", "12:30:10", "", false}));
    EXPECT_EQ(ShownOf(6), (Shown{"12.50", "12:30:10", "", false}));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(WatchTest, TheFlowFromTheCounterAgreesWithAConstantFlow)
{
    Start();
    form_->Timer_error->setInterval(1);
    // 1.8 m³/h: every cycle half a minute later, the counter 15 litres on.
    const QDateTime begin(QDate(2014, 10, 20), QTime(12, 30));
    sim_->Values().flowRate = 1.8;
    sim_->OnRequest(MeterSim::ValueRequestOf('1'), [this, begin] {
        now_ = now_.addSecs(30);
        sim_->Values().forwardVolume = 100 + 1.8 * double(begin.secsTo(now_)) / 3600;
    });
    StopAfterCycles(21);
    now_ = begin;
    WatchAction()->trigger();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(Watch().Cycles(), 21);
    // 0.3 m³ in the 10 minutes from the first counter to the last, the
    // counter's litre over 10 minutes its uncertainty.
    EXPECT_EQ(Text("WatchCounterFlow"), QStringLiteral("ΔV/Δt по счетчику V прямой: 1.8000 ± 0.0060 м³/ч за 10:00"));
    EXPECT_EQ(Text("WatchComparison"), QStringLiteral("Q ср. 1.800 м³/ч: 100.00 ± 0.33 % от ΔV/Δt"));
    // The plot: the meter's flow every cycle, ΔV/Δt from the second on.
    EXPECT_EQ(Watch().Window()->Plot()->MeterSeries()->count(), 21);
    EXPECT_EQ(Watch().Window()->Plot()->CounterSeries()->count(), 20);
    EXPECT_DOUBLE_EQ(Watch().Window()->Plot()->MeterSeries()->at(20).y(), 1.8);
    EXPECT_NEAR(Watch().Window()->Plot()->CounterSeries()->at(19).y(), 1.8, 1e-9);
    EXPECT_EQ(Text("WatchStatus"), QStringLiteral("остановлено"));
}

TEST_F(WatchTest, TheLogGetsARowEveryCycleAsItGoesAndIsAppendedTo)
{
    const QString path = QDir(Folder()).filePath(QStringLiteral("watch.csv"));
    StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    auto* logButton = Watch().Window()->findChild<QPushButton*>(QStringLiteral("WatchLog"));
    int before = 0;
    {
        const SaveDialogAnswer answer(path);
        logButton->click(); // the dialog is answered inside
        before = Watch().Cycles();
        EXPECT_TRUE(answer.Offered().shown);
        EXPECT_FALSE(answer.Offered().confirmsOverwrite); // a log is appended to, never replaced
        EXPECT_EQ(answer.Offered().name, QStringLiteral("наблюдение_12345_2014-10-20_1230.csv"));
    }
    EXPECT_EQ(logButton->text(), QStringLiteral("Остановить запись"));
    ASSERT_TRUE(WaitForCycles(before + 3));

    // Every cycle is in the file while the watch still runs.
    const QByteArray row = "2014-10-20 12:30:00.000,4321.500,12.345,123:45,1.234,12.50,,\r\n";
    const auto content = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const int logged = Watch().Cycles() - before;
    EXPECT_EQ(content(), Heading + row.repeated(logged));

    Watch().Stop();
    ASSERT_TRUE(WaitForEnd());
    const int firstWatch = Watch().Cycles() - before;
    EXPECT_EQ(logButton->text(), QStringLiteral("Записать…"));

    // A new watch logged to the same file adds its rows after the others:
    // a cycle whose flow went unanswered has that cell empty.
    sim_->OnRequest(MeterSim::ValueRequestOf('4'), [this] { sim_->SetSilent(true); });
    sim_->OnRequest(MeterSim::ValueRequestOf('4'), [this] { sim_->SetSilent(false); }, MeterSim::When::AfterAnswer);
    Watch().Start();
    {
        const SaveDialogAnswer answer(path);
        logButton->click();
    }
    StopAfterCycles(2);
    ASSERT_TRUE(WaitForEnd());
    const QByteArray silentRow = "2014-10-20 12:30:00.000,4321.500,12.345,123:45,,12.50,,\r\n";
    EXPECT_EQ(content(), Heading + row.repeated(firstWatch) + silentRow.repeated(2));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(WatchTest, AStopInTheMiddleOfACycleLogsNoRowForTheReadingsItDidNotAsk)
{
    const QString path = QDir(Folder()).filePath(QStringLiteral("watch.csv"));
    StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    int before = 0;
    {
        const SaveDialogAnswer answer(path);
        Watch().Window()->findChild<QPushButton*>(QStringLiteral("WatchLog"))->click();
        before = Watch().Cycles();
    }
    ASSERT_TRUE(WaitForCycles(before + 2));
    // "Стоп" comes while the operating time is asked: the flows are not.
    sim_->OnRequest(MeterSim::ValueRequestOf('3'), [this] {
        now_ = now_.addSecs(5);
        Watch().Stop();
    }, MeterSim::When::AfterAnswer);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ShownOf(3).time, QStringLiteral("12:30:05")); // the cut cycle was shown
    EXPECT_EQ(ShownOf(4).time, QStringLiteral("12:30:00"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray row = "2014-10-20 12:30:00.000,4321.500,12.345,123:45,1.234,12.50,,\r\n";
    // Every whole cycle is there; the one cut short is not.
    EXPECT_EQ(file.readAll(), Heading + row.repeated(Watch().Cycles() - 1 - before));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(WatchTest, TheFlowInPerCentSaysWhatItIsInItsToolTip)
{
    StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    const QLabel* name = Label("WatchName", 6);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Q, %"));
    EXPECT_TRUE(name->toolTip().contains(QStringLiteral("расход в процентах"))) << name->toolTip().toStdString();
    EXPECT_TRUE(name->toolTip().contains(QStringLiteral("не сравнение с ΔV/Δt"))) << name->toolTip().toStdString();
    EXPECT_EQ(Label("WatchValue", 6)->toolTip(), name->toolTip());
    EXPECT_EQ(Label("WatchName", 4)->toolTip(), QString());
}

TEST_F(WatchTest, ALogThatIsASymbolicLinkIsRefusedAndLeftAsItIs)
{
    const QString target = QDir(Folder()).filePath(QStringLiteral("elsewhere.csv"));
    const QString link = QDir(Folder()).filePath(QStringLiteral("watch.csv"));
    WriteFile(QStringLiteral("elsewhere.csv"), "kept\n");
    ASSERT_TRUE(QFile::link(target, link));
    StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    auto* logButton = Watch().Window()->findChild<QPushButton*>(QStringLiteral("WatchLog"));
    {
        const SaveDialogAnswer answer(link);
        logButton->click();
    }
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0], QStringLiteral("Не удалось сохранить файл \"%1\"\nэто символическая ссылка; она оставлена как есть")
                              .arg(link));
    EXPECT_EQ(logButton->text(), QStringLiteral("Записать…"));
    const int seen = Watch().Cycles();
    ASSERT_TRUE(WaitForCycles(seen + 1)); // the watch goes on
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(WatchTest, TheLineVanishingEndsTheWatchWithTheErrorAndGivesTheWindowBack)
{
    TForm1& form = StartWatching();
    ASSERT_TRUE(WaitForCycles(1));
    sim_->OnRequest(MeterSim::ValueRequestOf('3'), [this] { sim_->ClosePeer(); });
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_FALSE(form.BComPort1->Connected());
    EXPECT_TRUE(form.btnConnect->isEnabled());
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("COM_порт закрыт"));
    EXPECT_EQ(Text("WatchStatus"), QStringLiteral("остановлено"));
}
