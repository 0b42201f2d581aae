// The value of a field as a spreadsheet or another program reads it: a number, a date, a time, a
// text, or no value at all, chosen by the element's type.
//
// Dates are stored as yyyymmdd, times as hhmmss, numbers as digits whose last `decimals` digits
// are the decimal places, optionally after a minus sign. A field of blanks, or one filled with
// "?" only, holds no value whatever its type. A date, time or number that cannot be read as one
// is a text; what a date, a time or a number is, ReadDate, ReadTime (adis/calendar.h) and
// ReadStoredNumber (adis/stored_number.h) say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adis/aded_facts.h"
#include "adis/calendar.h"
#include "adis/element_dictionary.h"
#include "adis/model.h"
#include "adis/stored_number.h"

namespace hofblick {

enum class ValueKind : std::uint8_t { None, Number, Date, Time, Text };

struct TypedValue {
    ValueKind kind = ValueKind::None;
    // Number: the digits without leading zeros, the sign and the places (ReadStoredNumber).
    std::string digits;
    bool negative = false;
    int decimals = 0;
    CalendarDate date;  // Date
    TimeOfDay time;     // Time
};

// Reads a field's text (as cut from a value line) by its element's type. Only dates, times and
// numbers become anything but Text or None.
TypedValue ReadTypedValue(ElementType type, const FieldDefinition& field, std::string_view raw);

// What a field holds for programs, as the CSV table's "wert" and the library give it: the value
// that ReadTypedValue reads, except that a date, time or number that is none holds no value
// (kind None); and for an ear tag that the codec reads, its 15-digit form (EarTagDigits).
struct ProgramValue {
    TypedValue value;
    std::optional<std::string> earTagDigits;
};

// Reads a field's text (as cut from a value line, in `encoding`) as ProgramValue says.
ProgramValue ReadProgramValue(ElementType type, const FieldDefinition& field, std::string_view raw,
                              TextEncoding encoding);

// The number of significant digits of a number: from its first to its last digit that is not 0.
std::size_t SignificantDigits(const TypedValue& number);

// Appends a number exactly, with a point before its decimal places ("-12.50", "0.05").
void AppendDecimalText(std::string& out, const TypedValue& number);

// The nearest double of a number (exact for numbers of up to 15 significant digits).
double NumberValue(const TypedValue& number);

// Appends a date as yyyy-mm-dd and a time as hh:mm:ss.
void AppendIsoDate(std::string& out, const TypedValue& date);
void AppendIsoTime(std::string& out, const TypedValue& time);

// Spreadsheet programs agree on the serial numbers of the days from 1.3.1900 on (before it some
// count a 29.2.1900 that never was, and some do not).
bool IsSpreadsheetDate(const TypedValue& date);

// The spreadsheet serial number of such a date: the days since 30.12.1899.
double SpreadsheetDate(const TypedValue& date);

// The part of a day that a time is (12:00:00 is 0.5).
double DayFraction(const TypedValue& time);

// The 15-digit form of an ear tag: 15 digits as stored, also where no national form prints them;
// a stored form of 14 digits with its leading zero; any other text as the ear-tag codec encodes
// it; nothing when the codec rejects it. `trimmed` is in `input` encoding.
std::optional<std::string> EarTagDigits(std::string_view trimmed, TextEncoding input);

// The ADED code list of an element, when the facts know that list; 0 otherwise (also without
// facts).
std::uint32_t CodeListOf(const AdedFacts* aded, std::uint32_t element);

// The meaning of the code `trimmed` (in `input` encoding) in a list that CodeListOf gave, or
// nothing when the list does not hold it.
std::optional<std::string_view> CodeMeaning(const AdedFacts& aded, std::uint32_t list,
                                            std::string_view trimmed, TextEncoding input);

}  // namespace hofblick
