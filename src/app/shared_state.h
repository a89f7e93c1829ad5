#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// The window's own variables: the period its boxes show, the phone book
// file and the printer's resolution. One instance lives in the window for
// the whole run; everything is zero or empty at start. `HourIndex` lives in
// the tag of the hidden button `Arhiv` and `RecordDate` in the hidden picker
// `DateTimePicker2`, so they are not here; the read the table shows is the
// window's `ShownRead`.
struct SharedState {
    QDateTime StartDate;
    std::uint16_t StartYear = 0;
    std::uint16_t StartMonth = 0;
    std::uint16_t StartDay = 0;
    std::uint16_t DayHour = 0;
    int DaysInMonth = 0;

    int SavedHourIndex = 0;

    // The phone book file: read at start-up and saved back to.
    QString PhoneBookPath;

    int PrinterDpiX = 0;
    int PrinterDpiY = 0;
};
