// Helpers shared by the codec's dispatch and the national formats. Texts hold the characters of an
// ear tag one byte each; positions count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "lom/lom_coder.h"
#include "lom/lom_const.h"

namespace hofblick {

// The characters from `position` to the end; empty when `position` lies beyond the end.
std::string CopyTail(std::string_view text, int position);

// True when every character is a letter A to Z after upper-casing a to z, with `withUmlauts` also
// Ä, Ö, Ü or ß (UTF-8). True for the empty text.
bool IsLetters(std::string_view text, bool withUmlauts);

// Sum of weight i times digit i over the first digits of `digits` (which are all 0 to 9).
int WeightedSum(std::string_view digits, std::initializer_list<int> weights);

// Length checks. `text` may lose leading zeros: when it is longer than wanted and the surplus
// characters are all zeros it is cut to the wanted length, and the caller goes on with it.
// CheckLength: Ok; WrongFormat when empty; DigitExpected for a character that is not a digit;
// TooShort; TooLong.
LomResult CheckLength(std::string& text, int wanted);
// Either length (the shorter one first): Ok; WrongLength when shorter or in between; TooLong;
// WrongFormat, DigitExpected.
LomResult CheckLengthEither(std::string& text, int a, int b);
// a or b (the shorter first), else c: Ok; WrongLength; TooLong; WrongFormat, DigitExpected.
LomResult CheckLengthOneOf(std::string& text, int a, int b, int c);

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

// A country recognised at the beginning of a text, and the text behind its prefix.
struct LomPrefix {
    LomCountry country;
    std::string rest;

    friend bool operator==(const LomPrefix&, const LomPrefix&) = default;
};

// The country whose numeric code is the value of the first `digits` characters; nothing when
// there is none.
std::optional<LomPrefix> MatchNumericCountry(std::string_view text, int digits);

// The country of a two-letter or two- or three-digit prefix. A text of at most 12 characters
// without a known prefix is taken as German, with the whole text behind its (absent) prefix;
// nothing for a longer one.
std::optional<LomPrefix> ParseCountryPrefix(std::string_view text);

// An extended form repeats a group of digits at its end: when `text` is longer than shortLength,
// the characters behind shortLength must equal those from `repeatFrom` on (RepeatedDigitsDiffer
// otherwise), and the text is cut to shortLength. Ok when it matches or is not longer.
LomResult CheckRepeatedTail(std::string& text, std::size_t shortLength, int repeatFrom);

// `text` with `separator` inserted before each listed position in turn, each counted in the text
// before that insertion; a 0 ends the list.
std::string InsertSeparators(std::string text, const std::array<int, 4>& before,
                             char separator = ' ');

// How a national part is printed: zero-padded to `width` digits, with separators inserted as by
// InsertSeparators. A value of more than `width` digits has no printed form in the layout.
struct LomLayout {
    int width;
    std::array<int, 4> before;
    char separator = ' ';
};

// The country's two-letter code, a blank and the national part in `layout`; empty when the value
// has more digits than the layout's width.
std::string PrintLomNational(LomCountry country, std::uint64_t national, const LomLayout& layout);

// The length of what PrintLomNational gives, without printing it; 0 when it gives nothing.
std::size_t PrintedLomNationalLength(LomCountry country, std::uint64_t national,
                                     const LomLayout& layout);

// The length of the printed form that the shared scheme gives a national part of `country`;
// 0 when no layout holds it, and nothing when the country's format is not in the shared scheme.
std::optional<std::size_t> SharedSchemePrintedLength(LomCountry country, std::uint64_t national);

}  // namespace hofblick
