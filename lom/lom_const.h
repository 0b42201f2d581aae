// Constant tables of the ear-tag codec: the 28 countries and the texts of the result codes.
#pragma once

#include <array>
#include <string_view>

// Number of countries; country indexes run from 1 to kLomCountryCount, entry 0 of every country
// table is unused.
inline constexpr int kLomCountryCount = 28;

// Country indexes in table order.
enum LomCountry : int {
    lcAT = 1,
    lcBE,
    lcDE,
    lcDK,
    lcFI,
    lcFR,
    lcEL,
    lcIE,
    lcIT,
    lcLU,
    lcNL,
    lcPT,
    lcES,
    lcSE,
    lcUK,
    lcBG,
    lcCY,
    lcCZ,
    lcEE,
    lcHU,
    lcLT,
    lcLV,
    lcMT,
    lcPL,
    lcRO,
    lcSI,
    lcSK,
    lcCH,
};

// Two-letter codes that begin every printed ear tag (Greece "EL", the United Kingdom "UK").
extern const std::array<std::string_view, kLomCountryCount + 1> LomCountryCodes;
// ISO 3166-1 numeric codes, the country part of a LomNumber.
extern const std::array<int, kLomCountryCount + 1> LomCountryNumbers;
// Codes of alternative numbering schemes (900 to 999); an entry also stands for the ten codes of
// which it is the first two digits (91 covers 910 to 919).
extern const std::array<int, kLomCountryCount + 1> LomAltCountryNumbers;

// Message of result code -k at index k (1 to 14); index 0 is empty.
inline constexpr int kLomMessageCount = 15;
extern const std::array<std::string_view, kLomMessageCount> LomMessages;
