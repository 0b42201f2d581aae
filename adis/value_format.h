// Turning a stored field text into the text that the reports show, by the element's type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adis/element_dictionary.h"
#include "adis/model.h"

// Formatting options (a set of TADEDFormatOption bits).
enum TADEDFormatOption : std::uint8_t {
    foDecodeEarTags = 1u << 0,  // show ear-tag numbers in their printed national form
};
using TADEDFormatOptions = std::uint8_t;

// The display text of one field: dates dd.mm.yyyy, times hh:mm:ss, decimal numbers with a comma
// and right-aligned to the field length, bull numbers without leading zeros, ear tags in their
// national form; anything else trimmed. Raises nothing for any value.
std::string FormatElementValue(const TADEDDefinition& definition, std::string_view value,
                               TADEDFormatOptions options);

// The same, appended to `out`.
void AppendFormattedElementValue(std::string& out, const TADEDDefinition& definition,
                                 std::string_view value, TADEDFormatOptions options);

// The same for a caller that has looked the element's type up already (ElementType of the
// definition's DDNr).
void AppendFormattedValueOfType(std::string& out, TADEDElementTyp type,
                                const TADEDDefinition& definition, std::string_view value,
                                TADEDFormatOptions options);
