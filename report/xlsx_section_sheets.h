// Writing a workbook's sheets as the plan lays them out: the contents sheet, and each section's
// sheets with their headings, value lines and column widths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "report/chunk_pipeline.h"
#include "report/report_input.h"
#include "report/xlsx_sheet_plan.h"
#include "report/xlsx_workbook.h"

namespace hofblick::xlsx {

// The contents sheet "Inhalt": the file's name, and per section its entity number, description,
// number of value lines and a link to each of its sheets.
void WriteContents(Workbook& book, lxw_worksheet* sheet, const ReportInput& input,
                   const SheetPlan& plan);

// Writes the sheets of the section `section` (its sheets in `sheets` as `plan` places them),
// `linesPerSheet` value lines and at most `maxColumns` columns on each, formatting its value
// lines through `pipeline`. Throws ConversionError.
void WriteSectionSheets(const ReportInput& input, const Section& section, Workbook& book,
                        const std::vector<lxw_worksheet*>& sheets, const SectionSheets& plan,
                        std::uint64_t linesPerSheet, std::uint32_t maxColumns,
                        ChunkPipeline& pipeline);

}  // namespace hofblick::xlsx
