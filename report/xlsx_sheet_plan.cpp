// The plan of a workbook's sheets: blocks of rows and columns per section, and unique names.
#include "report/xlsx_sheet_plan.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "report/number_text.h"
#include "report/typed_value.h"
#include "report/xlsx_cells.h"

namespace hofblick::xlsx {

namespace {

// Lays out a workbook before any sheet exists: PlanSheets counts each section's sheets as row
// blocks times column blocks, refuses a plan over the limit, and only then names the sheets.
// SectionColumns supplies the column blocks. SheetNames cleans a section's base name and hands out
// unique names, which depend on the order of the calls because one object remembers those already
// taken.
constexpr std::size_t kSheetNameLength = 31;

// "<base> (n)" cut to the length of a sheet name; the suffix stays whole. A name must not end
// with an apostrophe; nor, once cut, with a blank.
std::string Numbered(const std::string& base, std::size_t n) {
    const std::string suffix = n <= 1 ? std::string() : " (" + std::to_string(n) + ")";
    // The suffix is taken off the room first: " (12)" leaves 26 for the base.
    std::string name(CodePointPrefix(base, kSheetNameLength - suffix.size()));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty() && name.back() == '\'') name.back() = '_';
    return name + suffix;
}

}  // namespace

// A repeated base continues the numbering: if an earlier section took "5 X" and "5 X (2)", the
// next one's ordinals 1 and 2 give "5 X (3)" and "5 X (4)".
std::string SheetNames::Take(const std::string& base, std::size_t ordinal) {
    for (std::size_t n = ordinal;; ++n) {
        std::string name = Numbered(base, n);
        if (used_.insert(name).second) return name;
    }
}

std::string SheetNames::Base(std::uint32_t entity, std::string_view description) {
    std::string base = NumberText(entity);
    description = TrimBlanksAndControls(description);
    if (!description.empty()) {
        base.push_back(' ');
        base.append(description);
    }
    std::string scratch;
    std::string clean;
    for (char c : ValidUtf8(base, scratch)) {
        // Working bytewise is sound because the bytes of a multi-byte UTF-8 character are all 128
        // or more; the cast keeps them from counting as negative, hence below 32.
        const bool forbidden = std::string_view("[]:*?/\\").find(c) != std::string_view::npos;
        clean.push_back(forbidden || static_cast<unsigned char>(c) < 32 ? '_' : c);
    }
    MakeXmlSafe(clean);
    return clean;
}

SectionColumns::SectionColumns(const ReportInput& input, const Section& section,
                               std::uint32_t maxColumns) {
    // Unsigned: `maxColumns` must not be below kLeadingColumns, or this wraps.
    const std::uint32_t room = maxColumns - kLeadingColumns;
    codeLists.reserve(section.fields.size());
    std::uint32_t used = 0;
    firstField.push_back(0);
    for (std::size_t j = 0; j < section.fields.size(); ++j) {
        const std::uint32_t list = CodeListOf(input.aded, section.fields[j].element);
        codeLists.push_back(list);
        const std::uint32_t width = list != 0 ? 2 : 1;
        // With room for 4 and widths 1, 2, 2, 1, the third field would reach 5 and opens a block:
        // firstField becomes 0, 2, 4.
        if (used + width > room) {
            firstField.push_back(static_cast<std::uint32_t>(j));
            used = 0;
        }
        used += width;
    }
    // The end mark closes the last block; a section without fields gets 0, 0, one empty block.
    firstField.push_back(static_cast<std::uint32_t>(section.fields.size()));
}

SheetPlan PlanSheets(const ReportInput& input, const XlsxLimits& limits) {
    const std::uint64_t linesPerSheet = limits.rows - kHeadingRows;
    const AdisFile& file = input.file;
    SheetPlan plan;
    for (const Section& section : file.sections) {
        SectionSheets sheets;
        // sheetCount starts at 1 for "Inhalt", so this index counts the sections' sheets only, as
        // `names` does.
        sheets.first = plan.sheetCount - 1;
        // Rounds up: 17 lines at 8 per sheet take 3 sheets. A section without lines still gets
        // one.
        sheets.rowBlocks =
            std::max<std::uint64_t>(1, (section.valueLines + linesPerSheet - 1) / linesPerSheet);
        sheets.columnBlocks = SectionColumns(input, section, limits.columns).Blocks();
        plan.sheetCount += sheets.rowBlocks * sheets.columnBlocks;
        plan.sections.push_back(sheets);
    }
    if (plan.sheetCount > limits.sheets) {
        throw ConversionError(ErrorCode::ReportTooLarge,
                              "Die Arbeitsmappe bräuchte " + GroupedNumber(plan.sheetCount) +
                                  " Tabellenblätter; Hofblick schreibt höchstens " +
                                  GroupedNumber(limits.sheets) + ". " +
                                  std::string(kAdviceOtherReport));
    }
    SheetNames taken;
    for (std::size_t i = 0; i < plan.sections.size(); ++i) {
        const Section& section = file.sections[i];
        const std::string base =
            SheetNames::Base(section.entity, ElementDescription(input.dictionary, section.entity));
        const SectionSheets& sheets = plan.sections[i];
        for (std::size_t k = 0; k < sheets.rowBlocks * sheets.columnBlocks; ++k) {
            plan.names.push_back(taken.Take(base, k + 1));
        }
    }
    return plan;
}

}  // namespace hofblick::xlsx
