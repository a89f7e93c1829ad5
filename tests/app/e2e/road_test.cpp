// The program as a technician uses it, end to end: the real window, the
// simulated meter on a pseudo-terminal, and a CUPS server of the test's own
// that takes the printed report.

#include "meter_engine.h"
#include "private_cups.h"
#include "read_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>
#include <QTimer>

namespace {

class RoadTest : public ReadFixture {
protected:
    void SetUp() override
    {
        ReadFixture::SetUp();
        QLM_REQUIRE_PRIVATE_CUPS();
        ASSERT_TRUE(cups_.Reset());
        QGuiApplication::clipboard()->clear();
    }

    // A choice from the printer list, as the drop-down reports it.
    void ChoosePrinter(const QString& name)
    {
        QComboBox* list = form_->printerall;
        const int index = list->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        list->setCurrentIndex(index);
        emit list->textActivated(list->itemText(index));
        ASSERT_TRUE(form_->ReportPrinter);
        ASSERT_EQ(form_->ReportPrinter->printerName(), name);
    }

    PrivateCups& cups_ = PrivateCups::Instance();
};

// Daily records at hour 0 from 2 January to 2 February.
std::vector<ExpectedRecord> JanuaryDays()
{
    std::vector<ExpectedRecord> records;
    for (int day = 0; day < 32; ++day)
        records.push_back({(day + 1) * 24});
    return records;
}

QStringList JanuaryLabels()
{
    QStringList labels;
    for (int day = 2; day <= 31; ++day)
        labels.append(QString::asprintf("   %02d-01", day));
    labels << QStringLiteral("   01-02") << QStringLiteral("   02-02");
    return labels;
}

} // namespace

TEST_F(RoadTest, OneMonthFromTheDaySpinnerToATwoPageReport)
{
    ASSERT_TRUE(cups_.AddQueue(QStringLiteral("office")));
    TForm1& form = Start();
    ChoosePrinter(QStringLiteral("office"));

    // The start day, one up from the 1 January the window opens with.
    form.UpDown4->Click(true);
    EXPECT_EQ(form.den31->text(), QStringLiteral("2"));
    EXPECT_EQ(form.NMEST->text(), QStringLiteral("744"));
    EXPECT_EQ(form.StringGrid1->RowCount(), 34);
    EXPECT_EQ(form.e_DATA->text(), QStringLiteral("00:02-01"));
    EXPECT_TRUE(form.ButtonM->isEnabled());

    Press(form.ButtonM);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(sim_->Requests(), ExpectedRequests(JanuaryDays()));
    ExpectTable(ExpectedTable(JanuaryDays(), JanuaryLabels(), QStringLiteral("За 31 дн")));
    EXPECT_EQ(form.Shown.read.fromText, QStringLiteral("00:59 02-01"));
    EXPECT_EQ(form.Shown.read.toText, QStringLiteral("00:59 02-02"));
    ExpectReadEnded();

    form.Button2->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Otchet_po_QLM_N_12345_c_   02-01_do_   01-02  2014"));
    const auto jobs = cups_.WaitForPageLog(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].queue, QStringLiteral("office"));
    EXPECT_EQ(jobs[0].pages, 2);
    EXPECT_TRUE(form.Button2->isEnabled());
}

TEST_F(RoadTest, OneDayInReverseThroughTheModemToAOnePageReport)
{
    ASSERT_TRUE(cups_.AddQueue(QStringLiteral("desk")));
    TForm1& form = Start();
    // The dial waits 2000 ticks and every exchange 150; what is checked here
    // is what the meter was asked and answered, not how long it took.
    form.Timer_error->setInterval(1);
    sim_->SetModem(true);
    form.telefon->setEditText(QStringLiteral("89001234567"));
    ChoosePrinter(QStringLiteral("desk"));
    form.RadioButton2->click();

    ChooseStart(form, QDate(2014, 10, 14), 0);
    Press(form.ButtonS);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    QList<QByteArray> requests{QByteArray("ATDT89001234567\r")};
    requests += ExpectedRequests(Hours(7008, 25), false);
    EXPECT_EQ(sim_->Requests(), requests);
    EXPECT_EQ(form.Engine().ReplyWaitTicks(), 150);
    EXPECT_EQ(form.e1_DATA->text(), QStringLiteral("на связи 00:00"));
    ExpectTable(ExpectedTable(Hours(7008, 25), DayLabels(25), QStringLiteral("За 24 ч "), false));
    ExpectReadEnded();

    form.Button2->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Otchet_po_QLM_N_12345_c_00:59 14-10_do_00:59 15-10  2014"));
    const auto jobs = cups_.WaitForPageLog(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].queue, QStringLiteral("desk"));
    EXPECT_EQ(jobs[0].pages, 1);
}
