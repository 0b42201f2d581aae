// National ear-tag formats of the 28 countries. AT DE DK FI FR EL NL PT ES and BG to CH are rows
// of one shared scheme; BE IE IT LU SE and UK have rules of their own.
//
// Encoders take the text behind the country prefix (only 0 to 9 and A to Z, possibly empty) and
// return Ok with the LomNumber, or a negative result code (LomResult) with number 0.
// Decoders take the national part and return the printed form, or the empty text when the value
// lies outside the range the format prints. Check-digit routines take a text of digits and return
// the check digit, or nothing when the text does not have the length they need (or is not digits).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lom/lom_coder.h"

namespace hofblick {

// The countries of the shared scheme (lom_shared_scheme.cpp), each one row of its table: AT DE DK
// FI FR EL NL PT ES and BG to CH (Germany dd ddd ddddd, Denmark ddddd dddd or ddd dddd dddd,
// France ddd ddd dddd, Greece dddd dddd dddd with an extended form of 17 digits, Spain
// d d dd dddd dddd, the others below or in the table). Nothing for a country that is no row.
std::optional<LomEncoding> EncodeLomBySharedScheme(LomCountry country, std::string_view rest);
std::optional<std::string> DecodeLomBySharedScheme(LomCountry country, std::uint64_t national);

// Austria: ddd ddd ddd, check digit seventh; extended form of 13 digits.
std::optional<int> CheckDigitAT(std::string_view digits);  // 9 digits -> 1 to 9

// Belgium: d dddd dddd, check digit first.
LomEncoding EncodeLomBE(std::string_view rest);
std::string DecodeLomBE(std::uint64_t national);
std::optional<int> CheckDigitBE(
    std::string_view digits);  // 8 digits, or 9 with the check digit first -> 0 to 9

// Finland: d ddd ddd ddd, check digit first; extended form of 14 digits.
std::optional<int> CheckDigitFI(std::string_view digits);  // 10 digits -> 0 to 9

// Ireland: dd ddddd d dddd (code 372), or the letter form LLLL dddd K (code 930).
LomEncoding EncodeLomIE(std::string_view rest);
LomEncoding EncodeLomIELetters(std::string_view rest);
std::string DecodeLomIE(std::uint64_t national, LomNumber number);
std::optional<int> CheckDigitIE(std::string_view digits);  // 12 digits -> 0 to 9
std::optional<int> CheckLetterIE(
    std::string_view text);  // LLLLdddd -> 1 to 23, the index into IECheckLetters
// Irish check letters; check-letter index k (1 to 23) is IECheckLetters[k - 1].
inline constexpr std::string_view IECheckLetters = "ABCDEFGHJKLMNPQRSTUVWXY";

// Italy: dddddddddddd (code 380), or the series form dddPPdddSddd (codes 910 to 919).
LomEncoding EncodeLomIT(std::string_view rest);
LomEncoding EncodeLomITNumeric(std::string_view rest);
LomEncoding EncodeLomITLetters(std::string_view rest);
std::string DecodeLomIT(LomNumber number);
// Italian provinces by province number 1 to 103; entry 0 is empty.
extern const std::array<std::string_view, 104> ItProvinces;
std::optional<int> ItProvinceNumber(std::string_view code);  // 1 to 103, or nothing
std::string_view ItProvinceCode(int number);                 // two letters, or empty

// Luxembourg: dddddd, or c dddd dddd with the Belgian check digit.
LomEncoding EncodeLomLU(std::string_view rest);
std::string DecodeLomLU(std::uint64_t national);

// Netherlands: ddd ddd ddd, check digit last; extended form of 13 digits.
std::optional<int> CheckDigitNL(std::string_view digits);  // 9 digits -> 0 to 9

// Portugal: d c dddd dddd, check digit second; extended form of 13 digits.
std::optional<int> CheckDigitPT(std::string_view digits);  // 10 digits -> 0 to 9

// Sweden: ddddd dddd d or dddddd-dddd-d, check digit last.
LomEncoding EncodeLomSE(std::string_view rest);
std::string DecodeLomSE(std::uint64_t national);
std::optional<int> CheckDigitSE(std::string_view digits);  // 10 digits -> 0 to 9

// United Kingdom: ddd dddd ddddd (code 826), LL dddd ddddd (920), dddd ddd-X (921) and
// ddddd ddddd-X (922).
LomEncoding EncodeLomUK(std::string_view rest);
LomEncoding EncodeLomUKTrailing(std::string_view rest);
LomEncoding EncodeLomUKLetters(std::string_view rest);
std::string DecodeLomUK(LomNumber number);
// Herd-letter codes by index 1 to 310; entry 0 is empty.
extern const std::array<std::string_view, 311> UkLetterCodes;

}  // namespace hofblick
