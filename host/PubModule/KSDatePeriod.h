#pragma once
// KSDatePeriod: a period of the calendar named by one date inside it and a kind. A table that takes
// a period treats it as the whole period of its kind that contains the date.

#include <cstdint>

struct KSDatePeriod
{
    enum Kind : std::int32_t
    {
        KindYear = 1,      // the calendar year
        KindHalfYear = 2,  // January-June or July-December
        KindQuarter = 3,   // the calendar quarter
        KindMonth = 4,     // the calendar month
        KindHalfMonth = 5, // 1st-15th or 16th-end of the month
        KindTenDays = 6,   // 1st-10th, 11th-20th or 21st-end of the month
    };

    std::int16_t nYear = 0;
    std::int8_t nMonth = 0;
    std::int8_t nDay = 0;
    std::int32_t nKind = 0;

    KSDatePeriod() = default;
    KSDatePeriod(int year, int month, int day, int kind)
        : nYear(static_cast<std::int16_t>(year)), nMonth(static_cast<std::int8_t>(month)),
          nDay(static_cast<std::int8_t>(day)), nKind(kind)
    {
    }

    // First and last date numbers (year * 10000 + month * 100 + day) of the period. False when the
    // date is not a calendar date or the kind is unknown; such a period holds no date.
    bool GetBounds(long& nFirst, long& nLast) const;
};
