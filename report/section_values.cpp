// Field types and cutters of a section.
#include "report/section_values.h"

#include "base/text_encoding.h"
#include "report/html_common.h"

namespace hofblick {

SectionValues::SectionValues(const ReportInput& input, const Section& section, unsigned threads)
    : input_(input),
      section_(section),
      chunks_(SplitIntoChunks(input.file, section)),
      layout_(std::make_shared<const FieldLayout>(section)),
      cutters_(threads) {
    types_.reserve(section.fields.size());
    for (const FieldDefinition& field : section.fields)
        types_.push_back(input.dictionary.TypeOf(field.element));
}

void SectionValues::AppendHtmlValue(std::string& out, std::size_t j, std::string_view raw,
                                    TextEncoding encoding, std::string& scratch) const {
    // Every type but ear tags shows characters of the stored text, digits, blanks and separators
    // alone: where the stored text has none of & < > ", its display text has none either. The
    // printed form of an ear tag is looked at itself.
    const bool escape = types_[j] == ElementType::EarTag || HasHtmlSpecial(raw);
    if (encoding == TextEncoding::Windows1252) {
        // Windows-1252 text has every character in the code page of the page.
        const std::size_t value = out.size();
        AppendValue(out, TextEncoding::Windows1252, j, raw, encoding);
        if (escape) EscapeHtmlFrom(out, value);
        return;
    }
    scratch.clear();
    AppendValue(scratch, TextEncoding::Utf8, j, raw, encoding);
    if (escape) EscapeHtmlFrom(scratch, 0);
    AppendEncodedWindows1252(out, scratch, LackingCharacter::CharacterReference);
}

}  // namespace hofblick
