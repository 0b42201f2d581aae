// Recognising the country prefix of an ear tag.
#include "lom/country_prefix.h"

#include <cstdint>

#include "base/text.h"

namespace hofblick {

std::optional<LomPrefix> MatchNumericCountry(std::string_view text, int digits) {
    if (digits < 0) return std::nullopt;
    const auto count = static_cast<std::size_t>(digits);
    if (count > text.size()) return std::nullopt;
    const std::optional<std::uint64_t> value = ReadDecimal(text.substr(0, count), 999);
    if (!value) return std::nullopt;
    for (std::size_t row = 0; row < kLomCountryCount; ++row) {
        if (static_cast<std::uint64_t>(LomCountryNumbers[row]) == *value) {
            return LomPrefix{kLomCountries[row], std::string(text.substr(count))};
        }
    }
    return std::nullopt;
}

std::optional<LomPrefix> ParseCountryPrefix(std::string_view text) {
    if (text.size() >= 2) {
        for (std::size_t row = 0; row < kLomCountryCount; ++row) {
            if (text.substr(0, 2) == LomCountryCodes[row]) {
                return LomPrefix{kLomCountries[row], std::string(text.substr(2))};
            }
        }
    }
    // Two digits before three, so that 40 and 56 are found before any three-digit code.
    for (const int digits : {2, 3}) {
        if (std::optional<LomPrefix> prefix = MatchNumericCountry(text, digits)) return prefix;
    }
    // A short text without a known prefix is a German ear tag.
    if (text.size() <= 12) return LomPrefix{LomCountry::DE, std::string(text)};
    return std::nullopt;
}

}  // namespace hofblick
