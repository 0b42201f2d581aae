// Ear-tag codec: normalisation of typed or stored ear-tag texts, country recognition and the
// dispatch to the national formats of 28 countries.
//
// An ear tag travels through ADIS files as a LomNumber: the numeric country code times 10^12 plus
// the national part. Codes 900 to 999 mark alternative national numbering schemes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lom/lom_country.h"
#include "lom/lom_result.h"

namespace hofblick {

using LomNumber = std::uint64_t;

// What encoding a text gives: Ok and its LomNumber, or why it is no ear tag and number 0.
struct LomEncoding {
    LomResult result = LomResult::Ok;
    LomNumber number = 0;

    friend bool operator==(const LomEncoding&, const LomEncoding&) = default;
};

// Turns a text in any accepted form (national form with or without country prefix, separators,
// lower case, or the 15-digit numeric form) into a LomNumber. Never throws.
LomEncoding EncodeLom(std::string_view text);

// The printed national form of a text of digits (blanks and control characters around it are
// trimmed); any other text, and digits beyond the range of 64 bits, come back trimmed.
std::string DecodeLom(std::string_view text);

// The printed national form of a LomNumber, or its 15-digit text when there is none.
std::string DecodeLomNumber(LomNumber number);

// The length of the printed national form of a LomNumber; 0 when it has none. Found without
// printing it for the countries of the shared scheme.
std::size_t PrintedLomLength(LomNumber number);

// The stored form of an ear tag, as ADIS files hold it: 15 digits (14 when the leading zero of a
// code below 100 is left out) whose LomNumber a national form prints. The codec takes such a text
// as it stands, without verifying its check digit. Its LomNumber; nothing for any other text
// (other lengths, other characters, blanks, or digits that no national form prints).
std::optional<LomNumber> StoredLomNumber(std::string_view text);

// The printed national form of a text that StoredLomNumber takes; nothing for any other text.
std::optional<std::string> PrintedStoredLom(std::string_view text);

// The length of that printed form, found without printing it where the format allows; nothing
// for a text that StoredLomNumber does not take.
std::optional<std::size_t> PrintedStoredLomLength(std::string_view text);

// A typed text after normalisation: either the LomNumber of its stored form, or its country and
// the text behind the country prefix, or why it is neither.
struct LomInput {
    LomResult result = LomResult::Ok;
    std::optional<LomCountry> country = std::nullopt;  // by the prefix; nothing for the stored form
    std::string rest = {};                             // the text behind the country prefix
    LomNumber number = 0;                              // the stored form's LomNumber; 0 otherwise
};

// Normalises a typed text: drops "-", " " and ".", upper-cases a to z, and recognises the country.
// Ok with `number` when the text is then a stored form (StoredLomNumber); Ok with `country` and
// `rest` when it begins with a country prefix, or is a short text taken as German; otherwise
// CharacterNotAllowed for a character other than 0 to 9 and A to Z, NothingToEncode for fewer
// than 3 characters, or UnknownCountry.
LomInput NormalizeLomInput(std::string_view text);

// The national encoder of `country` applied to `rest`; CountryNotSupported for a value that is no
// country of the table.
LomEncoding EncodeLomForCountry(LomCountry country, std::string_view rest);

}  // namespace hofblick
