// Reading the numbers of numeric fields.
#include "adis/stored_number.h"

namespace hofblick {

// Accepts one optional leading minus, at least one digit and at most one point or comma, the same
// grammar as ReadStoredNumber, so the two must change together. "5," and ",5" pass; "", "-" and
// "1.234,5" give None, as does a space.
StoredNumberShape ShapeOfStoredNumber(std::string_view trimmed) {
    std::string_view text = trimmed;
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    bool digit = false;
    bool decimalSign = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if ((c == '.' || c == ',') && !decimalSign) {
            decimalSign = true;
        } else {
            return StoredNumberShape::None;
        }
    }
    if (!digit) return StoredNumberShape::None;
    return decimalSign ? StoredNumberShape::WithDecimalSign : StoredNumberShape::Digits;
}

std::optional<StoredNumber> ReadStoredNumber(std::string_view trimmed, int definedDecimals) {
    StoredNumber number;
    std::string_view text = trimmed;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    std::size_t digitCount = 0;
    std::size_t afterSign = 0;
    number.digits.reserve(text.size());
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // Leading zeros are not stored but still count as digits and decimals: "0,05" gives
            // digits "5" with decimals 2, and "000" leaves digits empty, which means zero.
            if (c != '0' || !number.digits.empty()) number.digits.push_back(c);
            ++digitCount;
            if (number.decimalSign) ++afterSign;
        } else if ((c == '.' || c == ',') && !number.decimalSign) {
            number.decimalSign = true;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0) return std::nullopt;
    // A written decimal sign overrides the definition: with definedDecimals 2, "12,5" gets 1 and
    // "1250" gets 2.
    number.decimals = number.decimalSign ? static_cast<int>(afterSign)
                                         : (definedDecimals < 0 ? 0 : definedDecimals);
    // Zero has no sign, so "-0,00" equals "0,00".
    if (number.digits.empty()) number.negative = false;
    return number;
}

}  // namespace hofblick
