// A one-month read while the user clicks every control of the window, and a
// window closed in the middle of a read.

#include "no_printers.h"
#include "window_on_sim.h"

#include <QAbstractButton>
#include <QApplication>

#include <utility>

namespace {

const bool printersAway = (KeepPrintersAway(), true);

// October 2014 from day 1 at hour 0: 31 days, 32 records, the last on
// 1 November.
std::vector<ExpectedRecord> October()
{
    std::vector<ExpectedRecord> records;
    for (int day = 0; day <= 31; ++day)
        records.push_back({9 * 744 + day * 24});
    return records;
}

class ReentrancyTest : public WindowOnSim {
protected:
    TForm1& StartShown()
    {
        TForm1& form = StartWindow(7);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        now_ = QDateTime(QDate(2015, 3, 10), QTime(12, 0));
        return form;
    }

    // What a user can do to each visible control: buttons are clicked (the
    // reverse direction last, so a live radio button would change what the
    // read asks for), spinners on both halves, a key typed into every edit
    // box and taken back, the combo boxes clicked, typed into and stepped,
    // the link box double-clicked (the phone book), the date picker's
    // calendar button, arrow key and Escape, a cell of the table.
    void ClickEverything(bool readButtonToo)
    {
        TForm1& f = *form_;
        ++clickRounds_;
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
                 f.btnConnect, f.btnDisconnect, f.ButtonS, f.Button1, f.Button2, f.RadioButton1, f.RadioButton2})
            QTest::mouseClick(button, Qt::LeftButton);
        if (readButtonToo)
            QTest::mouseClick(f.ButtonM, Qt::LeftButton);
        for (TUpDown* spinner : {f.UpDown1, f.UpDown2, f.UpDown3, f.UpDown4, f.UpDown5}) {
            QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() / 2, 3));
            QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() / 2, spinner->height() - 3));
        }
        for (QLineEdit* edit : {f.e1_DATA, f.e_Nomer, f.nomerqlm, f.diameter, f.e_DATA, f.cas_poyas, f.den31, f.mes12,
                                f.god, f.NMEST, f.Edit1}) {
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("2"));
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        for (QComboBox* combo : {f.telefon, f.cbPort, f.printerall}) {
            QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
            QTest::keyClicks(combo->lineEdit(), QStringLiteral("5"));
            QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
            QTest::keyClick(combo, Qt::Key_Down);
        }
        QTest::mouseDClick(f.telefon->lineEdit(), Qt::LeftButton);
        QTest::mouseClick(f.DateTimePicker1, Qt::LeftButton,
                          {}, QPoint(f.DateTimePicker1->width() - 5, f.DateTimePicker1->height() / 2));
        QTest::keyClick(f.DateTimePicker1, Qt::Key_Up);
        QTest::keyClick(f.DateTimePicker1, Qt::Key_Escape);
        QTest::mouseClick(f.StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(100, 30));
    }

    int clickRounds_ = 0;
};

} // namespace

TEST_F(ReentrancyTest, ClickingEveryControlDuringAMonthReadChangesNeitherItsRequestsNorItsTable)
{
    TForm1& quiet = StartShown();
    Read(quiet.ButtonM, {2014, 10, 1}, 0);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    const QList<QByteArray> quietRequests = sim_->Requests();
    ASSERT_EQ(quietRequests, ExpectedRequests(October()));
    const QList<QStringList> quietTable = TableCells();
    ASSERT_EQ(quietTable[33][0], QStringLiteral("За 31 дн"));
    const QMap<QString, bool> quietStates = EnabledStates();
    form_.reset();

    TForm1& form = StartShown();
    // While the read connects its button still says "За месяц"; from the
    // first record on it says "Стоп" and is left alone.
    bool connecting = false;
    sim_->OnRequest(MeterSim::ValueRequestOf('N'), [&] {
        if (!std::exchange(connecting, true))
            ClickEverything(true);
    });
    for (const int record : {3, 17}) {
        sim_->OnRequest(MeterSim::ArchiveRequestOf(October()[std::size_t(record)].index),
                        [&] { ClickEverything(false); });
    }
    Read(form.ButtonM, {2014, 10, 1}, 0);

    EXPECT_EQ(clickRounds_, 3);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(sim_->Requests(), quietRequests);
    EXPECT_EQ(TableCells(), quietTable);
    EXPECT_EQ(Differences(quietStates, EnabledStates()), QStringList());
    EXPECT_TRUE(form.Memo1->isHidden()); // the phone book stays shut while its box is disabled
    EXPECT_EQ(form.e_Nomer->text(), QStringLiteral("1"));
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.DateTimePicker1->Date(), QDate(2014, 10, 1));
    EXPECT_EQ(form.S.DaysInMonth, 31);
}

TEST_F(ReentrancyTest, ClosingTheWindowDuringAReadEndsItAfterItsRecordAndQuits)
{
    TForm1& form = StartShown();
    ChooseStart(form, {2014, 10, 1}, 0);
    // The window is closed while the meter's answer to the last request of
    // record 5 is on its way.
    const std::vector<ExpectedRecord> month = October();
    const std::vector<ExpectedRecord> records(month.begin(), month.begin() + 6);
    bool lastRecord = false;
    sim_->OnRequest(MeterSim::ArchiveRequestOf(records.back().index), [&] { lastRecord = true; });
    sim_->OnRequest(
        MeterSim::ValueRequestOf('T'), [&] {
            if (lastRecord)
                form.close();
        },
        MeterSim::When::AfterAnswer);
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.ButtonM, Qt::LeftButton); });
    // Should the program hang on, this ends the test instead.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    safety.start(20'000);
    sim_->ClearRequests();

    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_TRUE(form.isHidden());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    // Nothing after record 5: the read stopped there, as "Стоп" stops it.
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(records));
    QStringList labels;
    for (int day = 1; day <= 6; ++day)
        labels.append(QString::asprintf("   %02d-10", day));
    ExpectTable(ExpectedTable(records, labels, QStringLiteral("За 05 дн")));
    EXPECT_FALSE(form.Engine().Reader().Reading());
    EXPECT_FALSE(form.Gate().Held());
    EXPECT_EQ(form.ButtonM->text(), QStringLiteral("За месяц"));
}
