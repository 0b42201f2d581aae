// The plan of a workbook's sheets, made before anything is written: how many sheets each section
// takes (value lines beyond a sheet's rows, fields beyond its columns, continue on further
// sheets), where each field's columns go, and the sheets' names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "report/report_input.h"
#include "report/xlsx_report.h"

namespace hofblick::xlsx {

inline constexpr std::uint32_t kHeadingRows = 2;
inline constexpr std::uint32_t kLeadingColumns = 2;  // "Zeile" and "Status"
inline constexpr std::string_view kAdviceOtherReport =
    "Bitte wählen Sie die CSV-Tabelle, den Text- oder den HTML-Bericht.";

// Sheet names. Names of different sections differ in their entity numbers; a definition that
// repeats an entity number, and further sheets of a section, take the next free " (n)".
class SheetNames {
  public:
    // The name of the `ordinal`-th sheet (from 1) of `base`: the base itself for the first, and
    // "<base> (n)" for the others, with the first n from `ordinal` on that is still free.
    std::string Take(const std::string& base, std::size_t ordinal);

    // The base of a section's names: "<entity> <description>" without the characters that a
    // sheet name must not hold.
    static std::string Base(std::uint32_t entity, std::string_view description);

  private:
    std::unordered_set<std::string> used_ = {"Inhalt"};
};

// Where the columns of a section go: after "Zeile" and "Status", per field its value and, when
// its code list is known, the meaning of its code; cut into blocks that fit on a sheet, never
// between a field and its meaning.
struct SectionColumns {
    SectionColumns(const ReportInput& input, const Section& section, std::uint32_t maxColumns);

    std::size_t Blocks() const { return firstField.size() - 1; }

    std::vector<std::uint32_t> codeLists;   // per field its ADED code list, or 0
    std::vector<std::uint32_t> firstField;  // block b holds fields [firstField[b], [b + 1])
};

// The sheets of one section: row block r and column block b are sheet r * columns + b.
struct SectionSheets {
    std::size_t first = 0;  // index of the first sheet in the workbook's list
    std::size_t rowBlocks = 1;
    std::size_t columnBlocks = 1;
};

struct SheetPlan {
    std::vector<SectionSheets> sections;  // per section of the file
    std::vector<std::string> names;       // of the sections' sheets, in order
    std::size_t sheetCount = 1;           // "Inhalt" and the sections' sheets
};

// The sheets of every section and their names. Throws ConversionError (ReportTooLarge) when the
// workbook would need more than `limits.sheets`.
SheetPlan PlanSheets(const ReportInput& input, const XlsxLimits& limits);

}  // namespace hofblick::xlsx
