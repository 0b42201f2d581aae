// The Gregorian calendar's rules for the dates and times of ADIS files: a date is stored as
// yyyymmdd, a time of day as hhmmss. ReadDate and ReadTime are the one rule of what a stored date
// or time is: the check asks them (and with it the viewer, which marks the check's findings), and
// so do the typed values of the workbook, the CSV table and the JSON form.
#pragma once

#include <optional>
#include <string_view>

namespace hofblick {

inline bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The number of days of `month` (1 to 12) in `year`.
inline int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A day of the calendar.
struct CalendarDate {
    int year = 0;   // 1 to 9999
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to the days of the month
};

// A moment of a day, to the second.
struct TimeOfDay {
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
};

// The day that a stored date names: exactly eight digits yyyymmdd of a day from 1.1.0001 on (the
// calendar has no year 0, so "00000101" is no date). Nothing for any other text, blanks around it
// included.
std::optional<CalendarDate> ReadDate(std::string_view stored);

// The moment that a stored time names: exactly six digits hhmmss from 000000 to 235959. Nothing
// for any other text.
std::optional<TimeOfDay> ReadTime(std::string_view stored);

}  // namespace hofblick
