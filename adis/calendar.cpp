// Reading stored dates and times.
#include "adis/calendar.h"

#include "base/text.h"

namespace hofblick {

// Both readers demand an exact width and digits alone, cut the text into fixed columns and return
// a value only when each part is in range.
std::optional<CalendarDate> ReadDate(std::string_view stored) {
    if (stored.size() != 8 || !IsDigits(stored)) return std::nullopt;
    const CalendarDate date{DigitsValue(stored.substr(0, 4)), DigitsValue(stored.substr(4, 2)),
                            DigitsValue(stored.substr(6, 2))};
    // The month is checked before DaysInMonth uses it as a table index; month 13 would read past
    // the table.
    if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
    if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

std::optional<TimeOfDay> ReadTime(std::string_view stored) {
    if (stored.size() != 6 || !IsDigits(stored)) return std::nullopt;
    const TimeOfDay time{DigitsValue(stored.substr(0, 2)), DigitsValue(stored.substr(2, 2)),
                         DigitsValue(stored.substr(4, 2))};
    // "240000" and a leap second such as "235960" are refused.
    if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
    return time;
}

}  // namespace hofblick
