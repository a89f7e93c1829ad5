/*
 * Checks the messages for a meter that does not answer and for a line lost during a read.
 * LineHeardOf sorts the bytes heard into nothing or something that is no answer, and
 * SilentMeterText turns that into the advice shown. LineLostText reports how many records were
 * kept, in the right Russian plural.
 */
#include "protocol/silence_diagnosis.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

TEST(SilenceDiagnosis, TheLineSaysWhetherItHeardAnything)
{
    EXPECT_EQ(LineHeardOf({}), LineHeard::Nothing);
    // The length is given, so both bytes count whatever their values.
    EXPECT_EQ(LineHeardOf(QByteArray("\xff\x55", 2)), LineHeard::NotAnAnswer);
    // A zero byte is a byte: a line at another speed often gives only those.
    EXPECT_EQ(LineHeardOf(QByteArray(1, '\0')), LineHeard::NotAnAnswer);
    EXPECT_EQ(SilentMeterText(LineHeard::Nothing),
              QStringLiteral("QLM не соединился: линия молчит — проверьте адаптер, провода, питание счётчика и адрес"));
    EXPECT_EQ(SilentMeterText(LineHeard::NotAnAnswer),
              QStringLiteral("QLM не соединился: на линии байты, но не ответ счётчика — помехи или другая скорость"));
}

TEST(SilenceDiagnosis, ALostLineSaysWhatWasKept)
{
    // The noun follows the number read, not the number planned. 1 and 21 take "запись", 2, 4 and
    // 22 take "записи", the others "записей". The last two digits go first: 11 and 111 end in 1
    // but take "записей".
    const struct {
        int read;
        int planned;
        const char* text;
    } cases[] = {
        {12, 32, "Связь со счётчиком потеряна: прочитано 12 записей из 32"},
        {0, 25, "Связь со счётчиком потеряна: прочитано 0 записей из 25"},
        {1, 25, "Связь со счётчиком потеряна: прочитано 1 запись из 25"},
        {2, 25, "Связь со счётчиком потеряна: прочитано 2 записи из 25"},
        {4, 25, "Связь со счётчиком потеряна: прочитано 4 записи из 25"},
        {5, 25, "Связь со счётчиком потеряна: прочитано 5 записей из 25"},
        {11, 32, "Связь со счётчиком потеряна: прочитано 11 записей из 32"},
        {14, 32, "Связь со счётчиком потеряна: прочитано 14 записей из 32"},
        {21, 32, "Связь со счётчиком потеряна: прочитано 21 запись из 32"},
        {22, 32, "Связь со счётчиком потеряна: прочитано 22 записи из 32"},
        {111, 200, "Связь со счётчиком потеряна: прочитано 111 записей из 200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineLostText(c.read, c.planned), QString::fromUtf8(c.text)) << c.read;
}
