// Ear-tag codec: normalisation of typed or stored ear-tag texts, country recognition and the
// dispatch to the national formats of 28 countries.
//
// An ear tag travels through ADIS files as a LomNumber: the numeric country code times 10^12 plus
// the national part. Codes 900 to 999 mark alternative national numbering schemes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hofblick {

using LomNumber = std::uint64_t;

// Turns a text in any accepted form (national form with or without country prefix, separators,
// lower case, or the 15-digit numeric form) into a LomNumber. Returns Ok and sets `number` on
// success; otherwise a negative result code (LomResult) and `number` = 0. Never throws.
int EncodeLom(std::string_view text, LomNumber& number);

// The printed national form of a text of digits (blanks and control characters around it are
// trimmed); any other text, and digits beyond the range of 64 bits, come back trimmed.
std::string DecodeLom(std::string_view text);

// The printed national form of a LomNumber, or its 15-digit text when there is none.
std::string DecodeLomNumber(LomNumber number);

// The length of the printed national form of a LomNumber; 0 when it has none. Found without
// printing it for the countries of the shared scheme.
std::size_t PrintedLomLength(LomNumber number);

// Normalises a typed text: drops "-", " " and ".", upper-cases a to z, and recognises the country.
// Ok with `number` set when the text is a 14- or 15-digit LomNumber that a national format
// prints; 1 to 28 (the country) with `rest` the text behind the country prefix; otherwise
// CharacterNotAllowed for a character other than 0 to 9 and A to Z, NothingToEncode for fewer
// than 3 characters, or UnknownCountry.
int NormalizeLomInput(std::string_view text, std::string& rest, LomNumber& number);

// The national encoder of country index `country` applied to `rest`; CountryNotSupported when
// the index has no national encoder.
int EncodeLomForCountry(int country, std::string_view rest, LomNumber& number);

}  // namespace hofblick
