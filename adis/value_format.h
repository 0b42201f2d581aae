// Turning a field's stored text into the text that the reports show, by the element's type.
//
// Dates dd.mm.yyyy, times hh:mm:ss, decimal numbers with a comma and right-aligned to the field
// length, bull numbers without leading zeros, ear tags in their national form; anything else
// trimmed. The stored text comes straight from the file (Windows-1252 or UTF-8); the display text
// is appended in the encoding the report writes, so that ASCII text is never converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "adis/element_types.h"
#include "adis/model.h"

namespace hofblick {

// Appends the display text of `raw` (a field as cut from a value line, in `input` encoding) to
// `out` in `output` encoding; a character that Windows-1252 lacks becomes "?". Never throws for
// any value.
void AppendDisplayValue(std::string& out, TextEncoding output, ElementType type,
                        const FieldDefinition& field, std::string_view raw, TextEncoding input,
                        FormatOptions options = {});

// The number of characters that AppendDisplayValue appends, found without building the text
// where the type allows (all types but ear tags).
std::size_t DisplayWidth(ElementType type, const FieldDefinition& field, std::string_view raw,
                         TextEncoding input, FormatOptions options = {});

// True when the display text of `raw` is empty: a field of blanks of any type but date and time.
bool DisplaysNothing(ElementType type, std::string_view raw);

// The most characters that a field's display text can have, whatever it holds; SIZE_MAX where
// that is not known in advance (ear tags in their national form).
std::size_t MaxDisplayWidth(ElementType type, const FieldDefinition& field,
                            FormatOptions options = {});

// The display text of a UTF-8 value, in UTF-8.
std::string FormatElementValue(ElementType type, const FieldDefinition& field,
                               std::string_view value, FormatOptions options = {});

}  // namespace hofblick
