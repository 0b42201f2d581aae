// The country prefix at the beginning of an ear tag: two letters or a numeric code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lom/lom_country.h"

namespace hofblick {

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

}  // namespace hofblick
