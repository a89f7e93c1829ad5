// The meter's current readings through the engine, with no window.

#include "current_readings.h"
#include "line_on_sim.h"
#include "meter_link.h"

#include <gtest/gtest.h>

TEST(EngineCurrentReadingsTest, EachReadingIsAskedAndShownWithItsTexts)
{
    struct Case {
        const char* what;
        bool nonNumeric;
        bool silent;
        QStringList shown; // empty: the meter does not answer
    };
    // The numbers closing the error texts run 0, 1, 3, 4, 6, so they are not positions in the list
    // of five.
    const Case cases[] = {
        {"numbers",
         false,
         false,
         {"V реверс=   12.345 м3", "V прямой= 4321.500 м3", "\u0422 работы =   123.45 час.мин", "Q =    1.234 м3/ч",
          "Q =    12.50 %."}},
        {"no numbers",
         true,
         false,
         {"Ошибка в данных - 0", "Ошибка в данных - 1", "Ошибка в данных - 3", "Ошибка в данных - 4",
          "Ошибка в данных - 6"}},
        {"a silent meter", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so the silence or the spoiled values of one case cannot reach
        // the next.
        LineOnSim on;
        MeterLink link(on.line);
        link.Open(ParseLineAddress(on.portPath));
        on.sim.SetNonNumeric(c.nonNumeric);
        on.sim.SetSilent(c.silent);
        QStringList shown;
        // The first unanswered reading ends the loop: the silent meter leaves the list empty,
        // which is what its case expects, and a meter that fell silent halfway would give a
        // shorter list and fail.
        for (const CurrentReading& reading : CurrentReadings()) {
            const std::optional<QString> field = AskReading(on.line, link, 1, reading.index, 10);
            if (!field)
                break;
            shown.append(CurrentReadingText(reading, *field));
        }
        EXPECT_EQ(shown, c.shown);
    }
}
