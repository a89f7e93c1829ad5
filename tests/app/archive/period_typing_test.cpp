// Digits typed into the period's boxes and its date: taken on Enter or when
// the box is left, as the spinners take their steps; refused and marked when
// out of range, and never taken at each key.

#include "form_fixture.h"
#include "period_window.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"
#include "widgets/up_down.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class PeriodTypingTest : public FormFixture {
protected:
    // The window shown and active, so the boxes take and lose the focus as
    // under the user's hands, with a table of an earlier read that any
    // change of the period clears.
    TForm1& StartTyping(QDate start, int hour)
    {
        TForm1& form = StartForm();
        ChooseStart(form, start, hour);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            throw std::runtime_error("the window did not become active");
        form.SetTableCell(1, 5, QStringLiteral("12.345"));
        return form;
    }

    static QLineEdit* Box(TForm1& form, const char* name)
    {
        return form.findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    // Everything the period shows and what the read would take.
    static QStringList Period(const TForm1& form)
    {
        return {form.S.StartDate.date().toString(Qt::ISODate), form.DateTimePicker1->Date().toString(Qt::ISODate),
                form.cas_poyas->text(), form.den31->text(), form.mes12->text(), form.god->text(),
                form.e_DATA->text(), form.NMEST->text(), QString::number(form.UpDown5->Position())};
    }

    // Types into a box as the user does: into it, its text selected, the keys.
    static void TypeInto(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, keys);
    }

    static void Leave(TForm1& form) { form.Edit1->setFocus(); }

    static bool Marked(const QLineEdit* box)
    {
        const bool tinted = box->palette().color(QPalette::Base) != box->parentWidget()->palette().color(QPalette::Base);
        return tinted;
    }
};

} // namespace

TEST_F(PeriodTypingTest, AValueTypedIsTakenOnEnterOrWhenTheBoxIsLeft)
{
    struct Case {
        const char* what;
        QDate start;
        int hour;
        const char* box;
        const char* keys;
        bool enter; // else the box is left
        QStringList period;
    } const cases[] = {
        {"a year", {2014, 10, 14}, 5, "god", "2015", true,
         {"2015-10-14", "2015-10-14", "5", "14", "10", "2015", "05:14-10", "744", "5"}},
        {"a year without the 29 February", {2016, 2, 29}, 0, "god", "2015", false,
         {"2015-02-28", "2015-02-28", "0", "28", "2", "2015", "00:28-02", "672", "0"}},
        {"a month shorter than the day", {2015, 1, 31}, 7, "mes12", "2", true,
         {"2015-02-28", "2015-02-28", "7", "28", "2", "2015", "07:28-02", "672", "7"}},
        {"a month with a leading zero", {2015, 1, 31}, 7, "mes12", "03", false,
         {"2015-03-31", "2015-03-31", "7", "31", "3", "2015", "07:31-03", "744", "7"}},
        {"a day", {2015, 2, 10}, 3, "den31", "28", false,
         {"2015-02-28", "2015-02-28", "3", "28", "2", "2015", "03:28-02", "672", "3"}},
        {"an hour", {2015, 2, 10}, 3, "cas_poyas", "17", true,
         {"2015-02-10", "2015-02-10", "17", "10", "2", "2015", "17:10-02", "672", "17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = StartTyping(c.start, c.hour);
        QLineEdit* box = Box(form, c.box);
        TypeInto(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("12.345")); // nothing taken yet
        if (c.enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            Leave(form);
        EXPECT_EQ(Period(form), c.period);
        EXPECT_FALSE(Marked(box));
        EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("0")); // the change cleared the table
        EXPECT_TRUE(form.ButtonM->isEnabled());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        form_.reset();
    }
}

// A year is typed digit by digit: "2", "20", "201" are no period, and the
// window goes on showing the one it has until the year is entered.
TEST_F(PeriodTypingTest, NothingIsTakenAtEachKey)
{
    TForm1& form = StartTyping({2014, 10, 14}, 5);
    const QStringList before = Period(form);
    QLineEdit* year = Box(form, "god");
    year->setFocus();
    year->selectAll();
    for (const char* keys : {"2", "0", "1"}) {
        QTest::keyClicks(year, QString::fromLatin1(keys));
        QStringList expected = before;
        expected[5] = year->text();
        EXPECT_EQ(Period(form), expected);
        EXPECT_TRUE(Marked(year)) << year->text().toStdString();
    }
    EXPECT_EQ(year->toolTip(), QStringLiteral("Год: число от 2000 до 2100"));
    QTest::keyClicks(year, QStringLiteral("5"));
    EXPECT_FALSE(Marked(year));
    EXPECT_EQ(form.S.StartDate.date(), QDate(2014, 10, 14));
    EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("12.345"));
    QTest::keyClick(year, Qt::Key_Enter);
    EXPECT_EQ(form.S.StartDate.date(), QDate(2015, 10, 14));

    // The arrows go on from the year typed.
    QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(form.god->text(), QStringLiteral("2016"));
    EXPECT_EQ(form.S.StartDate.date(), QDate(2016, 10, 14));
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(form.S.StartDate.date(), QDate(2015, 10, 14));
}

TEST_F(PeriodTypingTest, AValueOutOfRangeIsRefusedAndMarked)
{
    struct Case {
        const char* box;
        const char* keys;
        const char* shown; // the box's text as typed: a letter never gets in
        const char* refusal;
    } const cases[] = {
        {"cas_poyas", "24", "24", "Час: число от 0 до 23"},
        {"den31", "29", "29", "День: число от 1 до 28"}, // February 2015
        {"den31", "0", "0", "День: число от 1 до 28"},
        {"mes12", "13", "13", "Месяц: число от 1 до 12"},
        {"god", "1999", "1999", "Год: число от 2000 до 2100"},
        {"god", "2101", "2101", "Год: число от 2000 до 2100"},
        {"god", "", "", "Год: число от 2000 до 2100"},
        {"mes12", "1x", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " \"" << c.keys << "\"");
        TForm1& form = StartTyping({2015, 2, 10}, 3);
        const QStringList before = Period(form);
        QLineEdit* box = Box(form, c.box);
        TypeInto(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        QTest::keyClick(box, Qt::Key_Return);
        if (*c.refusal) {
            // Entered, it stays as typed and marked, and the period is the old one.
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(box->toolTip(), QString::fromUtf8(c.refusal));
            EXPECT_TRUE(Marked(box));
            EXPECT_EQ(form.S.StartDate.date(), QDate(2015, 2, 10));
            EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("12.345"));
            // Left, the box shows the period's value again.
            Leave(form);
            EXPECT_EQ(Period(form), before);
            EXPECT_FALSE(Marked(box));
        } else {
            EXPECT_EQ(form.S.StartDate.date(), QDate(2015, 1, 10));
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
        form_.reset();
    }
}

TEST_F(PeriodTypingTest, EscapePutsThePeriodsValueBack)
{
    TForm1& form = StartTyping({2015, 2, 10}, 3);
    const QStringList before = Period(form);
    QLineEdit* day = Box(form, "den31");
    TypeInto(day, QStringLiteral("99"));
    ASSERT_TRUE(Marked(day));
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_EQ(Period(form), before);
    EXPECT_FALSE(Marked(day));
    Leave(form);
    EXPECT_EQ(Period(form), before);
    EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("12.345"));
}

// A read started by its key while a year is being typed reads the period
// shown: the box is disabled under the typing, which is dropped, not taken
// in the middle of the read.
TEST_F(PeriodTypingTest, ABoxDisabledUnderTheTypingShowsThePeriodAgain)
{
    TForm1& form = StartTyping({2014, 10, 14}, 5);
    const QStringList before = Period(form);
    TypeInto(Box(form, "god"), QStringLiteral("2015"));
    {
        FlowLock flow(form.Gate());
        ASSERT_FALSE(form.god->isEnabled());
        EXPECT_EQ(Period(form), before);
        EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("12.345"));
    }
    EXPECT_EQ(Period(form), before);
    EXPECT_FALSE(Marked(form.god));
}

// The date box: its digits fill its day, month and year in turn, and the
// date counts once entered, not at the day's first digit.
TEST_F(PeriodTypingTest, ADateTypedIsTakenOnEnter)
{
    TForm1& form = StartTyping({2014, 10, 14}, 5);
    TDateTimePicker* picker = form.DateTimePicker1;
    picker->setFocus();
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(picker, QStringLiteral("15032015"));
    EXPECT_EQ(picker->text(), QStringLiteral("15.03.2015"));
    EXPECT_EQ(form.S.StartDate.date(), QDate(2014, 10, 14));
    EXPECT_EQ(form.god->text(), QStringLiteral("2014"));
    EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("12.345"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(Period(form), (QStringList{"2015-03-15", "2015-03-15", "5", "15", "3", "2015", "05:15-03", "744", "5"}));
    EXPECT_EQ(form.StringGrid1->Cells(1, 5), QStringLiteral("0"));

    // Left instead of entered, a date typed counts all the same.
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(picker, QStringLiteral("20"));
    EXPECT_EQ(form.S.StartDate.date(), QDate(2015, 3, 15));
    Leave(form);
    EXPECT_EQ(form.S.StartDate.date(), QDate(2015, 3, 20));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}
