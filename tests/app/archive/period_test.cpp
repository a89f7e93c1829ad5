// The period controls through the real window: what each change shows, and
// that every change clears the statistics table and enables the read buttons.

#include "form_fixture.h"
#include "period_window.h"
#include "widgets/string_grid.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Adds nothing to FormFixture; it only gives these tests their own suite name.
class PeriodTest : public FormFixture {};

} // namespace

// Pins the state between the window's creation and the first change of the period. The start date
// keeps its odd time of 10:21:15.953 while the second picker shows 00:59, and the month's hours
// and the period label stay empty until a change handler fills them.
TEST_F(PeriodTest, StartUpShowsThePickersDateAndWaitsForTheFirstChange)
{
    TForm1& form = StartForm();
    EXPECT_EQ(form.S.StartDate, QDateTime(QDate(2014, 1, 1), QTime(10, 21, 15, 953)));
    EXPECT_EQ(form.DateTimePicker2->DateTime(), QDateTime(QDate(2014, 1, 1), QTime(0, 59)));
    EXPECT_EQ(form.god->text(), QStringLiteral("2014"));
    EXPECT_EQ(form.mes12->text(), QStringLiteral("1"));
    EXPECT_EQ(form.den31->text(), QStringLiteral("1"));
    // No change event ran: nothing follows from the period yet.
    EXPECT_EQ(form.S.DaysInMonth, 0);
    EXPECT_TRUE(form.NMEST->text().isEmpty());
    EXPECT_TRUE(form.e_DATA->text().isEmpty());
    // The row count of a 31-day month (31 + 3), there before any change has worked out the month's
    // length.
    EXPECT_EQ(form.StringGrid1->RowCount(), 34);
    EXPECT_FALSE(form.ButtonM->isEnabled());
    EXPECT_FALSE(form.ButtonS->isEnabled());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Runs each case in a window of its own: choose a start, spoil what the change has to restore,
// make the change through a control, then compare every place where the period shows.
TEST_F(PeriodTest, EveryChangeShowsThePeriodClearsTheTableAndEnablesTheReadButtons)
{
    struct Case {
        const char* what;
        QDate start;
        int hour;
        std::function<void(TForm1&)> change;
        QDate shown;     // the start date after the change: god, mes12, den31
        QDate picker;    // what DateTimePicker1 shows
        // Kept apart from hourIndex because the box and the counted hour can differ: in the last
        // case the box shows 17 while the index is worked out with hour 3.
        const char* hourText;
        // Days times 24: 28 days give 672, 29 give 696.
        int hoursInMonth;
        // The month's days plus three: 31 for a 28-day February, 32 for a 29-day one, 34 for 31
        // days.
        int rows;
        const char* label;
        // Each month takes 31 * 24 = 744 places whatever its length, so the index is (month - 1) *
        // 744 + (day - 1) * 24 + hour. For 07:00 on 31 December that is 11 * 744 + 30 * 24 + 7 =
        // 8911. The year plays no part, so 1 January gives 0 in 2014 and in 2015.
        int hourIndex;
    } const cases[] = {
        {"month up from 31 January 2015", {2015, 1, 31}, 0, [](TForm1& f) { f.UpDown3->Click(true); },
         {2015, 2, 28}, {2015, 2, 28}, "0", 672, 31, "00:28-02", 1392},
        {"month up from 31 January 2016", {2016, 1, 31}, 0, [](TForm1& f) { f.UpDown3->Click(true); },
         {2016, 2, 29}, {2016, 2, 29}, "0", 696, 32, "00:29-02", 1416},
        {"day up from 31 December 2014", {2014, 12, 31}, 0, [](TForm1& f) { f.UpDown4->Click(true); },
         {2015, 1, 1}, {2015, 1, 1}, "0", 744, 34, "00:01-01", 0},
        {"day down from 1 March 2016", {2016, 3, 1}, 0, [](TForm1& f) { f.UpDown4->Click(false); },
         {2016, 2, 29}, {2016, 2, 29}, "0", 696, 32, "00:29-02", 1416},
        {"day down from 1 January 2015", {2015, 1, 1}, 7, [](TForm1& f) { f.UpDown4->Click(false); },
         {2014, 12, 31}, {2014, 12, 31}, "7", 744, 34, "07:31-12", 8911},
        {"hour up from 23", {2014, 10, 14}, 23, [](TForm1& f) { f.UpDown5->Click(true); },
         {2014, 10, 15}, {2014, 10, 15}, "0", 744, 34, "00:15-10", 7032},
        {"hour down from 0", {2014, 10, 14}, 0, [](TForm1& f) { f.UpDown5->Click(false); },
         {2014, 10, 13}, {2014, 10, 13}, "23", 744, 34, "23:13-10", 7007},
        {"year up", {2014, 3, 5}, 7, [](TForm1& f) { f.UpDown2->Click(true); },
         {2015, 3, 5}, {2015, 3, 5}, "7", 744, 34, "07:05-03", 1591},
        {"year up after the day spinner crossed into 2015: the position is not above the year, so back to 2014",
         {2014, 12, 31}, 0,
         [](TForm1& f) {
             // The order matters: the first click takes the date to 1 January 2015 without the
             // year spinner, and only then is the year spinner asked to go up.
             f.UpDown4->Click(true);
             f.UpDown2->Click(true);
         },
         {2014, 1, 1}, {2014, 1, 1}, "0", 744, 34, "00:01-01", 0},
        {"a year typed into god is replaced at once", {2014, 10, 14}, 5,
         [](TForm1& f) { f.god->setText(QStringLiteral("1999")); },
         {2014, 10, 14}, {2014, 10, 14}, "5", 744, 34, "05:14-10", 7013},
        {"a date typed into the picker without its calendar is the start at once", {2014, 10, 14}, 0,
         [](TForm1& f) { f.DateTimePicker1->setDate(QDate(2015, 2, 10)); },
         {2015, 2, 10}, {2015, 2, 10}, "0", 672, 31, "00:10-02", 960},
        {"an hour typed into cas_poyas stays shown, the spinner's hour counts", {2015, 2, 10}, 3,
         [](TForm1& f) { f.cas_poyas->setText(QStringLiteral("17")); },
         {2015, 2, 10}, {2015, 2, 10}, "17", 672, 31, "03:10-02", 963},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = StartForm();
        // Has to precede the spoiling below, since choosing a start changes the period and would
        // clear the table again.
        ChooseStart(form, c.start, c.hour);
        // What the change must undo: a table of an earlier read, read buttons
        // disabled as after start-up.
        form.SetTableCell(1, 5, QStringLiteral("12.345"));
        // Cells are given as column, then row. This one is the first record's label, which the
        // change must replace with the new period's label, whereas the value cell above must go
        // back to "0".
        form.SetTableCell(0, 1, QStringLiteral("x"));
        form.SetEnabled(form.ButtonM, false);
        form.SetEnabled(form.ButtonS, false);

        c.change(form);

        // Only the date is compared here; the hour is covered by HourIndex below.
        EXPECT_EQ(form.S.StartDate.date(), c.shown);
        EXPECT_EQ(form.DateTimePicker1->Date(), c.picker);
        EXPECT_EQ(form.god->text(), QString::number(c.shown.year()));
        EXPECT_EQ(form.mes12->text(), QString::number(c.shown.month()));
        EXPECT_EQ(form.den31->text(), QString::number(c.shown.day()));
        EXPECT_EQ(form.cas_poyas->text(), QString::fromUtf8(c.hourText));
        EXPECT_EQ(form.NMEST->text(), QString::number(c.hoursInMonth));
        EXPECT_EQ(form.StringGrid1->RowCount(), c.rows);
        EXPECT_EQ(form.HourIndex(), c.hourIndex);
        EXPECT_EQ(form.e_DATA->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(form.StringGrid1->Cells(0, 1), QString::fromUtf8(c.label));
        EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("0"));
        EXPECT_TRUE(form.ButtonM->isEnabled());
        EXPECT_TRUE(form.ButtonS->isEnabled());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        // Destroys the window so that the next case does not inherit its spinner positions, on
        // which the year case above depends.
        form_.reset();
    }
}
