#pragma once

#include <QString>
#include <QStringView>

// The fixed lines of the printed report, 101 characters each. In these
// texts every "V" and the "T" of "Tнар.чч.мин" are Latin letters, while the
// "Т" of "Т н,ч.м" and of "О Т Ч Е Т" / "И Т О Г О" is Cyrillic.
namespace ReportText {

inline constexpr QStringView BorderLine =
    u"+---------------------------------------------------------------------------------------------------+";
inline constexpr QStringView BlankLine =
    u"|                                                                                                   |";
inline constexpr QStringView RuleLine =
    u"|                          +-----------+----------------+----------------+----------+               |";
inline constexpr QStringView DayHeaderLine =
    u"|                          |  Ч а с    |  V накопл,м3   |   V час, м3    |  \u0422 н,ч.м |               |";
inline constexpr QStringView MonthHeaderLine =
    u"|                          |  Д а т а  |  V накопл,м3   |   V сут, м3    |  \u0422 н,ч.м |               |";
// Also the sub-header of the forward direction.
inline constexpr QStringView EmptyRowLine =
    u"|                          |           |                |                |          |               |";
inline constexpr QStringView ReverseSubHeaderLine =
    u"|                          |           |    реверс      |                |          |               |";
inline constexpr QStringView TitleLine =
    u"|                                                  О \u0422 Ч Е \u0422                                        |";
inline constexpr QStringView ForwardSubtitleLine =
    u"|                                    отпуска ( потребления )  воды                                  |";
inline constexpr QStringView ReverseSubtitleLine =
    u"|                                    отпуска ( потребления )  воды    (реверс)                      |";
inline constexpr QStringView ConsumerLine =
    u"|                  П о т р е б и т е л ь:                                                           |";
inline constexpr QStringView SupplierLine =
    u"|                  П о с т а в щ и к:                                                               |";

// The status word a failed read leaves, and what the report prints for it so
// that the period line keeps its width.
inline constexpr QStringView ErrorWord = u"ошибка";
inline constexpr QStringView PaddedErrorWord = u"  ошибка   ";

// A volume cell of a record the meter did not answer, in the volume field's width.
inline constexpr QStringView NoAnswerVolume = u"   нет ответа";

} // namespace ReportText

// Number fields of the report: fixed point with "." rounded to the field's
// decimals, right-aligned to its width, a leading "-" when negative, and never
// cut (a wider value makes its line longer).
QString VolumeText(double cubicMetres);    // width 13, 3 decimals
QString TimeText(double hoursDotMinutes);  // width 8, 2 decimals

// The meter's serial number as the serial box shows it (" 1234"), read as an
// integer and right-aligned in 5. Raises ConversionError when it is none.
QString SerialText(const QString& serialBoxText);

// The operating time between two h.mm texts as printed by TimeText, itself
// as h.mm: both are turned into minutes, so 100.50 to 101.10 gives 0.20.
QString TotalTimeText(const QString& startTimeText, const QString& endTimeText);
