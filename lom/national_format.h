// The building blocks of the national formats: length checks, letters, weighted sums, repeated
// tails, separators and the printed layouts of national parts. Texts hold the characters of an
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
#include "lom/lom_country.h"
#include "lom/lom_result.h"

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
