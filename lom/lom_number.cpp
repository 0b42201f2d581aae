// Splitting and composing LomNumbers: the country code times 10^12 plus the national part.
#include "lom/lom_number.h"

#include <array>

#include "base/text.h"

namespace hofblick {

namespace {

// Packs a country code of up to three digits and a national part of up to twelve into one integer,
// and splits it again by dividing by 10^12. Splitting looks up codes below 900 in a table built at
// compile time, and searches the alternative codes for 900 to 999. Composing keeps only the value
// of the digits, so leading zeros are lost.
constexpr std::uint64_t kNationalRange = 1'000'000'000'000ULL;  // national parts lie below 10^12

}  // namespace

LomNumberParts SplitLomNumber(LomNumber number) {
    const std::uint64_t code = number / kNationalRange;
    if (code >= 1000) return {LomResult::TooLong};
    if (code < 900) {
        // The country of each numeric code, found once; the first row wins.
        static constexpr std::array<std::optional<LomCountry>, 900> kCountryOfCode = [] {
            std::array<std::optional<LomCountry>, 900> countries{};
            // Runs from the last row to the first, so that an earlier row overwrites a later one
            // with the same code.
            for (std::size_t row = kLomCountryCount; row-- > 0;) {
                const int country = LomCountryNumbers[row];
                if (country >= 0 && country < 900) {
                    countries[static_cast<std::size_t>(country)] = kLomCountries[row];
                }
            }
            return countries;
        }();
        const std::optional<LomCountry> country = kCountryOfCode[static_cast<std::size_t>(code)];
        if (!country) return {LomResult::UnknownCountry};
        return {LomResult::Ok, country, number - code * kNationalRange};
    }
    for (std::size_t row = 0; row < kLomCountryCount; ++row) {
        // An alternative code may stand for itself or for a block of ten: 91 matches 910 to 919
        // through code / 10. A negative table entry turns into a huge value here and matches
        // nothing.
        const auto alt = static_cast<std::uint64_t>(LomAltCountryNumbers[row]);
        if (alt == code || alt == code / 10) return {LomResult::Ok, kLomCountries[row], number};
    }
    return {LomResult::UnknownCountry};
}

LomEncoding ComposeLomNumber(std::string_view digits, int countryNumber) {
    if (!IsDigits(digits)) return {LomResult::DigitExpected};
    if (countryNumber < 0 || countryNumber > 999) return {LomResult::TooLong};
    // The limit of 10^12 - 1 keeps the digits from carrying into the country code.
    const std::optional<std::uint64_t> value =
        digits.empty() ? std::optional<std::uint64_t>(0) : ReadDecimal(digits, kNationalRange - 1);
    if (!value) return {LomResult::TooLong};
    return {LomResult::Ok, static_cast<std::uint64_t>(countryNumber) * kNationalRange + *value};
}

}  // namespace hofblick
