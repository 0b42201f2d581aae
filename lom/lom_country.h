// The 28 countries of the ear-tag codec: their fixed order, two-letter codes and numeric codes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace hofblick {

// The countries of the codec in their fixed order, which is the row order of every country table.
enum class LomCountry {
    AT = 1,
    BE,
    DE,
    DK,
    FI,
    FR,
    EL,
    IE,
    IT,
    LU,
    NL,
    PT,
    ES,
    SE,
    UK,
    BG,
    CY,
    CZ,
    EE,
    HU,
    LT,
    LV,
    MT,
    PL,
    RO,
    SI,
    SK,
    CH,
};

inline constexpr std::size_t kLomCountryCount = 28;

// The row of `country` in the country tables: AT is row 0, CH row 27.
constexpr std::size_t CountryRow(LomCountry country) {
    return static_cast<std::size_t>(country) - 1;
}

// Every country, in table order.
inline constexpr std::array<LomCountry, kLomCountryCount> kLomCountries = [] {
    std::array<LomCountry, kLomCountryCount> countries{};
    for (std::size_t row = 0; row < kLomCountryCount; ++row) {
        countries[row] = static_cast<LomCountry>(row + 1);
    }
    return countries;
}();
static_assert(kLomCountries.back() == LomCountry::CH, "one row per country");

// Two-letter codes that begin every printed ear tag (Greece "EL", the United Kingdom "UK").
inline constexpr std::array<std::string_view, kLomCountryCount> LomCountryCodes = {
    "AT", "BE", "DE", "DK", "FI", "FR", "EL", "IE", "IT", "LU", "NL", "PT", "ES", "SE",
    "UK", "BG", "CY", "CZ", "EE", "HU", "LT", "LV", "MT", "PL", "RO", "SI", "SK", "CH"};

// ISO 3166-1 numeric codes, the country part of a LomNumber.
inline constexpr std::array<int, kLomCountryCount> LomCountryNumbers = {
    40,  56,  276, 208, 246, 250, 300, 372, 380, 442, 528, 620, 724, 752,
    826, 100, 196, 203, 233, 348, 440, 428, 470, 616, 642, 705, 703, 756};

// Codes of alternative numbering schemes (900 to 999); an entry also stands for the ten codes of
// which it is the first two digits (91 covers 910 to 919).
inline constexpr std::array<int, kLomCountryCount> LomAltCountryNumbers = {
    40, 56,  276, 208, 246, 250, 300, 930, 91,  442, 528, 620, 724, 752,
    92, 100, 196, 203, 233, 348, 440, 428, 470, 616, 642, 705, 703, 756};

// The two-letter code and the numeric code of a country.
constexpr std::string_view CountryCode(LomCountry country) {
    return LomCountryCodes[CountryRow(country)];
}
constexpr int CountryNumber(LomCountry country) {
    return LomCountryNumbers[CountryRow(country)];
}

// A table whose initialiser lacks entries is filled up with empty codes and zeros: every row must
// have its two letters and codes of 1 to 999.
constexpr bool CountryRowsAreComplete() {
    for (std::size_t row = 0; row < kLomCountryCount; ++row) {
        if (LomCountryCodes[row].size() != 2) return false;
        if (LomCountryNumbers[row] < 1 || LomCountryNumbers[row] > 999) return false;
        if (LomAltCountryNumbers[row] < 1 || LomAltCountryNumbers[row] > 999) return false;
    }
    return CountryCode(LomCountry::AT) == "AT" && CountryCode(LomCountry::CH) == "CH";
}
static_assert(CountryRowsAreComplete(), "every country has its codes, in the order of LomCountry");

}  // namespace hofblick
