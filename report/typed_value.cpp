// Reading field texts as numbers, dates and times.
#include "report/typed_value.h"

#include <charconv>

#include "adis/calendar.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "lom/lom_coder.h"

namespace hofblick {

namespace {

// Days from 1.1.1970 to a date of the proleptic Gregorian calendar.
long DaysFromCivil(int year, int month, int day) {
    // The year is counted from March, so that a leap day falls at its end and shifts no later
    // month; January and February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Integer division rounds towards zero, so a negative year is first lowered by 399 to land in
    // the era below: -1 gives era -1, not 0.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // March is month 0 here, and (153 * m + 2) / 5 is the number of days before month m: 31 for
    // April (m = 1), 61 for May (m = 2).
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and
    // 1.1.1970, which therefore gives 0.
    return era * 146097 + dayOfEra - 719468;
}

// The value must lie in 0 to 99: a larger one would give a first character beyond '9'.
void AppendTwoDigits(std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

TypedValue ReadTypedValue(ElementType type, const FieldDefinition& field, std::string_view raw) {
    const std::string_view v = TrimBlanksAndControls(raw);
    TypedValue value;
    if (HoldsNoValue(v)) return value;
    // Text is the fallback set before the type is looked at: a reader that fails leaves it in
    // place. The text itself is not stored, so the caller keeps using `raw`.
    value.kind = ValueKind::Text;
    switch (type) {
        case ElementType::Date:
            if (const std::optional<CalendarDate> date = ReadDate(v)) {
                value.kind = ValueKind::Date;
                value.date = *date;
            }
            break;
        case ElementType::Time:
            if (const std::optional<TimeOfDay> time = ReadTime(v)) {
                value.kind = ValueKind::Time;
                value.time = *time;
            }
            break;
        case ElementType::Number:
            if (std::optional<StoredNumber> number = ReadStoredNumber(v, field.decimals)) {
                value.kind = ValueKind::Number;
                value.digits = std::move(number->digits);
                value.negative = number->negative;
                value.decimals = number->decimals;
            }
            break;
        // These types have no reader and stay Text. They are listed instead of a default, so that
        // a compiler can warn when a new type is not handled.
        case ElementType::Text:
        case ElementType::Code:
        case ElementType::Header:
        case ElementType::Bull:
        case ElementType::Farm:
        case ElementType::EarTag:
            break;
    }
    return value;
}

ProgramValue ReadProgramValue(ElementType type, const FieldDefinition& field, std::string_view raw,
                              TextEncoding encoding) {
    ProgramValue program{ReadTypedValue(type, field, raw), std::nullopt};
    if (program.value.kind != ValueKind::Text) return program;
    // A field of these types that is still Text here could not be read: "abc" in a number field
    // becomes None.
    if (type == ElementType::Date || type == ElementType::Time || type == ElementType::Number) {
        program.value.kind = ValueKind::None;
    } else if (type == ElementType::EarTag) {
        // When the codec rejects the tag, the digits stay empty but the kind remains Text.
        program.earTagDigits = EarTagDigits(TrimBlanksAndControls(raw), encoding);
    }
    return program;
}

std::size_t SignificantDigits(const TypedValue& number) {
    // The digits have no leading zeros, so the position of the last other digit gives the count:
    // "1250" has 3. Zero has none, whether its digits are empty or all 0.
    const std::size_t last = number.digits.find_last_not_of('0');
    return last == std::string_view::npos ? 0 : last + 1;
}

void AppendDecimalText(std::string& out, const TypedValue& number) {
    const std::string_view digits = number.digits;
    const auto places = static_cast<std::size_t>(number.decimals);
    if (number.negative) out.push_back('-');
    // With as many digits as places, or fewer, nothing is left before the point and a 0 stands
    // there.
    if (digits.size() > places) {
        out.append(digits.substr(0, digits.size() - places));
    } else {
        out.push_back('0');
    }
    if (places == 0) return;
    out.push_back('.');
    // Digits "5" with 3 places get two zeros in front, giving "0.005".
    if (digits.size() < places) out.append(places - digits.size(), '0');
    out.append(digits.size() > places ? digits.substr(digits.size() - places) : digits);
}

double NumberValue(const TypedValue& number) {
    std::string text;
    AppendDecimalText(text, number);
    double value = 0;
    // from_chars reads the point whatever the locale is, and rounds to the nearest double.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void AppendIsoDate(std::string& out, const TypedValue& value) {
    const CalendarDate& date = value.date;
    // The year goes out in two halves, which keeps four digits: 987 becomes "09" and "87".
    AppendTwoDigits(out, date.year / 100);
    AppendTwoDigits(out, date.year % 100);
    out.push_back('-');
    AppendTwoDigits(out, date.month);
    out.push_back('-');
    AppendTwoDigits(out, date.day);
}

void AppendIsoTime(std::string& out, const TypedValue& value) {
    const TimeOfDay& time = value.time;
    AppendTwoDigits(out, time.hour);
    out.push_back(':');
    AppendTwoDigits(out, time.minute);
    out.push_back(':');
    AppendTwoDigits(out, time.second);
}

bool IsSpreadsheetDate(const TypedValue& value) {
    const CalendarDate& date = value.date;
    return date.year > 1900 || (date.year == 1900 && date.month >= 3);
}

double SpreadsheetDate(const TypedValue& value) {
    const CalendarDate& date = value.date;
    // The base 30.12.1899 gives 1.3.1900 the number 61. Earlier dates must be kept out with
    // IsSpreadsheetDate.
    return static_cast<double>(DaysFromCivil(date.year, date.month, date.day) -
                               DaysFromCivil(1899, 12, 30));
}

double DayFraction(const TypedValue& value) {
    const TimeOfDay& time = value.time;
    // The divisor is a double, since integer division would give 0 for each time of day; 18:00:00
    // is 64800 / 86400 = 0.75.
    return (time.hour * 3600 + time.minute * 60 + time.second) / 86400.0;
}

std::optional<std::string> EarTagDigits(std::string_view trimmed, TextEncoding input) {
    // Fifteen digits are the column's form already, and the table keeps them as the file holds
    // them, also where no national form prints them (where the codec would read a country prefix
    // out of them instead, or reject them).
    if (trimmed.size() == 15 && IsDigits(trimmed)) return std::string(trimmed);
    // A stored form of fourteen digits gets its leading zero.
    if (const std::optional<LomNumber> number = StoredLomNumber(trimmed)) {
        return PadLeft(15, "0", *number);
    }
    // ASCII characters have the same bytes in the single-byte code pages and in UTF-8, so only a
    // text with other characters is decoded first.
    const LomEncoding encoding = IsSingleByte(input) && !IsAscii(trimmed)
                                     ? EncodeLom(DecodeSingleByte(trimmed, input))
                                     : EncodeLom(trimmed);
    if (encoding.result != LomResult::Ok) return std::nullopt;
    return PadLeft(15, "0", encoding.number);
}

std::uint32_t CodeListOf(const AdedFacts* aded, std::uint32_t element) {
    if (aded == nullptr) return 0;
    const AdedElement* facts = aded->Element(element);
    // An element may name a list that the facts do not hold; it counts as having none, so a result
    // other than 0 can be passed to CodeMeaning.
    return facts != nullptr && aded->HasCodeList(facts->codeList) ? facts->codeList : 0;
}

std::optional<std::string_view> CodeMeaning(const AdedFacts& aded, std::uint32_t list,
                                            std::string_view trimmed, TextEncoding input) {
    if (IsSingleByte(input) && !IsAscii(trimmed)) {
        return aded.Meaning(list, DecodeSingleByte(trimmed, input));
    }
    return aded.Meaning(list, trimmed);
}

}  // namespace hofblick
