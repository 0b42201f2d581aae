// Display text of field values by element type: the rules of each type, applied to a field's
// text trimmed of blanks and control characters.
#include "adis/value_format.h"

#include "base/text.h"

namespace hofblick {

void AppendDisplayValue(std::string& out, TextEncoding output, ElementType type,
                        const FieldDefinition& field, std::string_view raw, TextEncoding input,
                        FormatOptions options) {
    RulesOf(type).appendDisplay(out, output, field, {TrimBlanksAndControls(raw), input}, options);
}

std::size_t DisplayWidth(ElementType type, const FieldDefinition& field, std::string_view raw,
                         TextEncoding input, FormatOptions options) {
    return RulesOf(type).displayWidth(field, {TrimBlanksAndControls(raw), input}, options);
}

bool DisplaysNothing(ElementType type, std::string_view raw) {
    return RulesOf(type).blankShowsNothing && TrimBlanksAndControls(raw).empty();
}

std::size_t MaxDisplayWidth(ElementType type, const FieldDefinition& field, FormatOptions options) {
    return RulesOf(type).maxDisplayWidth(field, options);
}

std::string FormatElementValue(ElementType type, const FieldDefinition& field,
                               std::string_view value, FormatOptions options) {
    std::string out;
    AppendDisplayValue(out, TextEncoding::Utf8, type, field, value, TextEncoding::Utf8, options);
    return out;
}

}  // namespace hofblick
