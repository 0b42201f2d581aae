// Field types and cutters of a section.
#include "report/section_values.h"

#include "base/text_encoding.h"
#include "report/html_common.h"

namespace hofblick {

SectionValues::SectionValues(const ReportInput& input, const Section& section)
    : input_(input),
      section_(section),
      chunks_(SplitIntoChunks(input.file, section)),
      layout_(std::make_shared<const FieldLayout>(section)),
      cutters_{FieldCutter(layout_), FieldCutter(layout_)} {
    types_.reserve(section.fields.size());
    for (const FieldDefinition& field : section.fields)
        types_.push_back(input.dictionary.TypeOf(field.element));
}

void SectionValues::AppendHtmlValue(std::string& out, std::size_t j, std::string_view raw,
                                    TextEncoding encoding, std::string& scratch) const {
    if (encoding == TextEncoding::Windows1252) {
        // Windows-1252 text has every character in the code page of the page.
        const std::size_t value = out.size();
        AppendValue(out, TextEncoding::Windows1252, j, raw, encoding);
        EscapeHtmlFrom(out, value);
        return;
    }
    scratch.clear();
    AppendValue(scratch, TextEncoding::Utf8, j, raw, encoding);
    EscapeHtmlFrom(scratch, 0);
    AppendEncodedWindows1252(out, scratch, LackingCharacter::CharacterReference);
}

}  // namespace hofblick
