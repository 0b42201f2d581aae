// Field types and cutters of a section.
#include "report/section_values.h"

namespace hofblick {

// Prepares a section for row-by-row formatting, with one layout shared by both cutters; input and
// section are kept as references and must outlive the object.
SectionValues::SectionValues(const ReportInput& input, const Section& section)
    : input_(input),
      section_(section),
      chunks_(SplitIntoChunks(input.file, section)),
      layout_(std::make_shared<const FieldLayout>(section)),
      cutters_{FieldCutter(layout_, input.file.encoding),
               FieldCutter(layout_, input.file.encoding)} {
    types_.reserve(section.fields.size());
    // Filled in field order, because types_ and section_.fields share the index j.
    for (const FieldDefinition& field : section.fields)
        types_.push_back(input.dictionary.TypeOf(field.element));
}

}  // namespace hofblick
