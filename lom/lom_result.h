// The result codes of the ear-tag codec's operations and their German messages.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace hofblick {

// Results of the codec's operations: Ok for success, a negative value for a failure.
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

// Message of result code -k at index k (1 to 14); index 0, Ok, is empty. CheckDigitMissing is the
// last code.
inline constexpr std::size_t kLomMessageCount =
    static_cast<std::size_t>(1 - static_cast<int>(LomResult::CheckDigitMissing));
extern const std::array<std::string_view, kLomMessageCount> LomMessages;

// The message of `result`; empty for Ok and for a value that is no result code.
std::string_view LomMessage(LomResult result);

}  // namespace hofblick
