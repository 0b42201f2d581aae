// A LomNumber taken apart into its country and national part, and composed from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lom/lom_coder.h"
#include "lom/lom_country.h"
#include "lom/lom_result.h"

namespace hofblick {

// A LomNumber taken apart: its country and its national part (for codes 900 to 999 the whole
// number, which only that country's decoder reads).
struct LomNumberParts {
    LomResult result = LomResult::Ok;  // TooLong for a code of 1000 or more; UnknownCountry
    std::optional<LomCountry> country = std::nullopt;  // set exactly when the result is Ok
    std::uint64_t national = 0;                        // 0 unless the result is Ok
};
LomNumberParts SplitLomNumber(LomNumber number);

// countryNumber * 10^12 plus the value of `digits`: Ok, or DigitExpected (number 0) when a
// character is not a digit. Guards: a value of 10^12 or more, or a country number outside 0 to
// 999, gives TooLong.
LomEncoding ComposeLomNumber(std::string_view digits, int countryNumber);

}  // namespace hofblick
