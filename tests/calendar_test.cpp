// What a stored date or time is: the one rule that the check and the typed values of the tables
// share.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "adis/calendar.h"

namespace hofblick {

namespace {

// Tables of stored strings with the value expected from each are read through `ReadDate` and
// `ReadTime`, and the result is compared row by row. An empty optional in a row means that the
// string must be refused. Both tests first compare whether there is a value at all, and then its
// fields.
struct DateCase {
    std::string_view stored;
    std::optional<CalendarDate> date;
};

struct TimeCase {
    std::string_view stored;
    std::optional<TimeOfDay> time;
};

constexpr std::optional<CalendarDate> kNoDate = std::nullopt;
constexpr std::optional<TimeOfDay> kNoTime = std::nullopt;

}  // namespace

TEST(Calendar, ReadsTheDaysOfTheCalendarAndNothingElse) {
    // A date needs exactly eight digits, so seven, nine, a sign or a blank are refused even where
    // a lenient number parser would accept them. In UTF-8 the row with "ä" has nine bytes, not
    // eight.
    const DateCase cases[] = {
        {"20240313", CalendarDate{2024, 3, 13}},
        {"20240229", CalendarDate{2024, 2, 29}},  // a leap year
        {"20230229", kNoDate},
        {"19000229", kNoDate},                    // a century is no leap year ...
        {"20000229", CalendarDate{2000, 2, 29}},  // ... unless it is a fourth one
        {"20240231", kNoDate},
        {"20240431", kNoDate},
        {"20241231", CalendarDate{2024, 12, 31}},
        {"20241301", kNoDate},
        {"20240001", kNoDate},
        {"20240100", kNoDate},
        {"00010101", CalendarDate{1, 1, 1}},
        {"99991231", CalendarDate{9999, 12, 31}},
        {"00000101", kNoDate},  // the calendar has no year 0
        {"00000000", kNoDate},
        {"2024031", kNoDate},
        {"202403130", kNoDate},
        {" 20240313", kNoDate},
        {"2024 313", kNoDate},
        {"2024-3-1", kNoDate},
        {"+2024031", kNoDate},
        {"", kNoDate},
        {"ä2024031", kNoDate},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<CalendarDate> date = ReadDate(c.stored);
        // A mismatch here ends the whole test, since the fields below may be read only when both
        // optionals hold a value.
        ASSERT_EQ(date.has_value(), c.date.has_value());
        if (!date) continue;
        EXPECT_EQ(date->year, c.date->year);
        EXPECT_EQ(date->month, c.date->month);
        EXPECT_EQ(date->day, c.date->day);
    }
}

TEST(Calendar, ReadsTheMomentsOfADayAndNothingElse) {
    // The last moment of a day is 235959: hour 24, minute 60 and second 60 are each refused, so a
    // leap second has no stored form.
    const TimeCase cases[] = {
        {"000000", TimeOfDay{0, 0, 0}},
        {"064217", TimeOfDay{6, 42, 17}},
        {"235959", TimeOfDay{23, 59, 59}},
        {"240000", kNoTime},
        {"236000", kNoTime},
        {"235960", kNoTime},
        {"0642", kNoTime},
        {"0642170", kNoTime},
        {"06 42 1", kNoTime},
        {"06:42:", kNoTime},
        {"", kNoTime},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<TimeOfDay> time = ReadTime(c.stored);
        ASSERT_EQ(time.has_value(), c.time.has_value());
        if (!time) continue;
        EXPECT_EQ(time->hour, c.time->hour);
        EXPECT_EQ(time->minute, c.time->minute);
        EXPECT_EQ(time->second, c.time->second);
    }
}

}  // namespace hofblick
