// Constant tables of the ear-tag codec: the 28 countries, the result codes and their messages.
#pragma once

#include <array>
#include <string_view>

namespace hofblick {

// Number of countries; country indexes run from 1 to kLomCountryCount, entry 0 of every country
// table is unused.
inline constexpr int kLomCountryCount = 28;

// Country indexes in table order. Operations that find a country return its index as a positive
// int result, so the enumerators are plain ints.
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

// Results of the codec's operations. Functions return them as int (ResultCode): 0 for success,
// a negative value for a failure; functions that find a country return its index 1 to 28 in
// place of Ok.
enum class LomResult : int {
    Ok = 0,
    NothingToEncode = -1,        // fewer than 3 characters left after normalisation
    TooShort = -2,               // shorter than the required length
    TooLong = -3,                // longer than the required length, or a code of 1000 or more
    WrongLength = -4,            // none of the admitted lengths
    UnknownCountry = -5,         // no country recognised
    CheckDigitWrong = -6,        // the check digit or check letter does not match
    DigitExpected = -7,          // a character other than a digit where only digits may stand
    CountryNotSupported = -8,    // the country has no national encoder
    WrongFormat = -9,            // not the shape of this country's ear tags, or empty
    RepeatedDigitsDiffer = -10,  // the extended form does not repeat its digits
    CharacterNotAllowed = -11,   // a character other than 0 to 9 and A to Z
    UnknownProvince = -12,       // an unknown province or herd-letter code
    NoSeriesAtDate = -13,        // reserved; no operation returns it
    CheckDigitMissing = -14,     // a check digit that may not be left out is missing
};

// The int that the codec's functions return for `result`.
constexpr int ResultCode(LomResult result) {
    return static_cast<int>(result);
}

// An int result compared with a result code, in either order and with != as well.
constexpr bool operator==(int code, LomResult result) {
    return code == ResultCode(result);
}

// Message of result code -k at index k (1 to 14); index 0, Ok, is empty. CheckDigitMissing is the
// last code.
inline constexpr int kLomMessageCount = 1 - ResultCode(LomResult::CheckDigitMissing);
extern const std::array<std::string_view, kLomMessageCount> LomMessages;

// The message of `result`; empty for Ok and for a value that is no result code.
std::string_view LomMessage(LomResult result);

}  // namespace hofblick
