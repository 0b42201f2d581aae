// What each element type does with a field's stored text: the letter that selects it in
// Elemente.dat, the text that the reports show and its width, the widest text that a field can
// show, and whether a stored value fits the type (the check). One row per type, in
// kElementTypes: a new type is one row there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adis/findings.h"
#include "adis/model.h"

namespace hofblick {

// How the values of an element are shown.
enum class ElementType : std::uint8_t {
    Text,    // A  text
    Date,    // D  date, stored as yyyymmdd
    Number,  // N  number with decimal places
    Time,    // Z  time of day, stored as hhmmss
    Code,    // C  value of a code set
    Header,  // H  header element
    Bull,    // S  bull number
    Farm,    // B  farm number
    EarTag,  // M  ear-tag number
};
inline constexpr std::size_t kElementTypeCount = 9;

struct FormatOptions {
    bool decodeEarTags = true;  // show ear-tag numbers in their printed national form
};

// A field's text as the rules of a type take it. The rules take it by reference: it is made for
// every value of a report, and a copy of it as an argument on the stack costs more than the
// rule of most values.
struct StoredValue {
    std::string_view trimmed;  // the field without blanks and control characters around it
    TextEncoding encoding;     // the file's: Windows-1252, or UTF-8
};

struct ElementTypeRules {
    ElementType type;
    char letter;            // in column 7 of Elemente.dat
    std::string_view name;  // German, as the viewer names the type ("Datum")
    // A field of blanks shows nothing (dates and times show their separators).
    bool blankShowsNothing;
    // Appends the display text in `output` encoding; a character that Windows-1252 lacks
    // becomes "?". Never throws for any value.
    void (*appendDisplay)(std::string& out, TextEncoding output, const FieldDefinition& field,
                          const StoredValue& value, FormatOptions options);
    // The number of characters that appendDisplay appends, found without building the text
    // where the type allows.
    std::size_t (*displayWidth)(const FieldDefinition& field, const StoredValue& value,
                                FormatOptions options);
    // The most characters that a field's display text can have, whatever it holds; SIZE_MAX
    // where that is not known in advance.
    std::size_t (*maxDisplayWidth)(const FieldDefinition& field, FormatOptions options);
    // The check of a stored value that holds a value (not blanks or "?" only): the kind of
    // finding when it does not fit the type, nothing when it does. `numeric` says that the ADED
    // types the element as a number.
    std::optional<FindingKind> (*fault)(const StoredValue& value, bool numeric);
    // What is wrong with a value that `fault` finds at fault, in German.
    std::string (*problem)(const StoredValue& value);
};

// The rules of every type, in the order of ElementType.
extern const std::array<ElementTypeRules, kElementTypeCount> kElementTypes;

inline const ElementTypeRules& RulesOf(ElementType type) {
    return kElementTypes[static_cast<std::size_t>(type)];
}

// The type that a type letter selects (upper case only); any other character gives text.
ElementType ElementTypeOfLetter(char letter);

// True when a trimmed text is a bull number: an optional sign and digits within the signed 64-bit
// range (shown without leading zeros).
bool IsBullNumber(std::string_view text);

// The number of characters of a text in an encoding.
std::size_t CharacterCount(std::string_view text, TextEncoding encoding);

// Appends text of the input encoding (any code page) in the output encoding, UTF-8 or
// Windows-1252 ("?" for what Windows-1252 lacks).
void AppendConverted(std::string& out, TextEncoding output, std::string_view text,
                     TextEncoding input);

}  // namespace hofblick
