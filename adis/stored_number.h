// How the text of a numeric field reads as a number: the one rule that the check and the typed
// kinds (CSV, .xlsx, JSON) share.
//
// ADIS stores a number as digits whose last places are its decimals, as many as the definition
// gives, optionally after a minus sign ("-00123" with 2 decimals is -1.23). Some writers put a
// decimal point or comma into the field ("0.00", "12,5"): the digits after it are then the
// decimal places, whatever the definition says, since that is what the writer meant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hofblick {

struct StoredNumber {
    std::string digits;        // without leading zeros; empty for zero
    bool negative = false;     // never for zero
    int decimals = 0;          // how many of `digits` (from the right) are decimal places
    bool decimalSign = false;  // written with a decimal point or comma
};

// What a field's text without the blanks around it is as a number, found without building it:
// no number (by the rules of ReadStoredNumber), digits only, or digits with a decimal sign.
enum class StoredNumberShape { None, Digits, WithDecimalSign };
StoredNumberShape ShapeOfStoredNumber(std::string_view trimmed);

// The number of a field's text without the blanks around it; nothing for a text that is none:
// empty, other characters, a sign other than a leading minus, a second decimal sign, or no digit.
// `definedDecimals` is the decimal places of the definition (a negative value counts as 0).
std::optional<StoredNumber> ReadStoredNumber(std::string_view trimmed, int definedDecimals);

}  // namespace hofblick
