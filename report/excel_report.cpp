// The Excel report: one worksheet of text cells.
//
// Layout (rows and columns from 1): "Inhalt" in A1, then one contents row per section (number in
// A, description in B), an empty row, and one block per section:
//   h       "Status:"        status name of the section
//   h + 1   "DDNr:"          number of the section
//   h + 2   "Beschreibung:"  description of the section
//   h + 4                    number of field j in column j + 2
//   h + 5   "Status"         description of field j in column j + 2
//   h + 6 + k                status name of value line k, value j in column j + 2
// followed by two empty rows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adis/field_cutter.h"
#include "base/error.h"
#include "base/text.h"
#include "report/biff_writer.h"
#include "report/number_text.h"
#include "report/report_input.h"
#include "report/reports.h"

namespace hofblick {

namespace {

// Fields per section: field j stands in column j + 2.
constexpr std::uint64_t kMaxFields = BiffWriter::kMaxColumns - 1;

// The kinds that hold what a worksheet cannot: the workbook first, whose sheets hold a million
// rows each and continue on further sheets.
constexpr std::string_view kAdviceOtherReport =
    "Die Excel-Arbeitsmappe (.xlsx) fasst die ganze Datei: Bitte wählen Sie diese oder den Text- "
    "oder HTML-Bericht.";

// The last row that holds a cell: "Inhalt", one contents row per section and an empty row, then
// per section 6 rows plus one per value line, with two empty rows between blocks. That is the row
// of the last value line, or of the heads of a last section without values.
std::uint64_t RowsNeeded(const AdisFile& file) {
    if (file.empty()) return 1;
    std::uint64_t rows = file.size();
    for (const Section& section : file.sections) rows += 8 + section.valueLines;
    return rows;
}

// Refuses a report that does not fit on one worksheet, before anything is written, so that no
// cell is lost or overwritten.
void CheckWorksheetLimits(const AdisFile& file) {
    for (const Section& section : file.sections) {
        if (section.fields.size() > kMaxFields) {
            throw ConversionError(ErrorCode::ReportTooLarge,
                                  "Der Abschnitt " + NumberText(section.entity) + " hat " +
                                      GroupedNumber(section.fields.size()) +
                                      " Felder; ein Excel-Arbeitsblatt fasst höchstens " +
                                      GroupedNumber(kMaxFields) + " Felder je Zeile. " +
                                      std::string(kAdviceOtherReport));
        }
    }
    const std::uint64_t rows = RowsNeeded(file);
    if (rows > BiffWriter::kMaxRows) {
        throw ConversionError(ErrorCode::ReportTooLarge,
                              "Der Bericht bräuchte " + GroupedNumber(rows) +
                                  " Zeilen; ein Excel-Arbeitsblatt fasst höchstens " +
                                  GroupedNumber(BiffWriter::kMaxRows) + ". " +
                                  std::string(kAdviceOtherReport));
    }
}

// Moves the cursor Count rows down, to column 1.
void NextRow(BiffWriter& writer, int count) {
    writer.SetRow(writer.Row() + count);
    writer.SetColumn(1);
}

// Writes the text without leading and trailing blanks and control characters at the cursor; an
// empty rest still gives a (empty) label cell.
void WriteCell(BiffWriter& writer, std::string_view text) {
    writer.WriteLabel(TrimBlanksAndControls(text));
}

void WriteSectionBlock(BiffWriter& writer, const ReportInput& input, const Section& section) {
    const ElementDictionary& dictionary = input.dictionary;
    NextRow(writer, 2);
    writer.SetMoveAfterEnter(CursorMove::Right);
    WriteCell(writer, "Status:");
    WriteCell(writer, StatusName(section.status));
    NextRow(writer, 1);
    WriteCell(writer, "DDNr:");
    WriteCell(writer, NumberText(section.entity));
    NextRow(writer, 1);
    WriteCell(writer, "Beschreibung:");
    WriteCell(writer, ElementDescription(dictionary, section.entity));

    // Field heads: the number above the description, one column per field. Each head is placed
    // by its row and column: on the sheet's last row the cursor cannot move below "Status" (it
    // wraps to row 1), so it must not lead the way.
    NextRow(writer, 3);
    const int headRow = writer.Row();
    writer.SetMoveAfterEnter(CursorMove::Down);
    WriteCell(writer, "Status");
    std::vector<ElementType> types;
    int column = 1;
    for (const FieldDefinition& field : section.fields) {
        ++column;
        writer.SetRow(headRow - 1);
        writer.SetColumn(column);
        WriteCell(writer, NumberText(field.element));
        WriteCell(writer, FieldDescription(dictionary, field.element));
        types.push_back(dictionary.TypeOf(field.element));
    }

    writer.SetMoveAfterEnter(CursorMove::Right);
    writer.SetRow(headRow + 1);
    writer.SetColumn(1);
    FieldCutter cutter(section);
    std::string value;
    input.file.ForEachLine(section, [&](const ValueLine& line) {
        // The next line starts one row below this one's start: a value in the last column moves
        // the cursor on to the next row already.
        const int row = writer.Row();
        WriteCell(writer, StatusName(line.status));
        cutter.Start(line);
        for (std::size_t j = 0; j < cutter.size(); ++j) {
            value.clear();
            AppendDisplayValue(value, TextEncoding::Utf8, types[j], section.fields[j],
                               cutter.Text(j), cutter.Encoding(), input.options);
            WriteCell(writer, value);
        }
        writer.SetRow(row + 1);
        writer.SetColumn(1);
    });
}

}  // namespace

void WriteExcelReport(const ReportInput& input, const std::string& outputFileName) {
    CheckWorksheetLimits(input.file);

    BiffWriter writer;
    writer.SetBorders({});
    writer.SetShading(false);
    writer.NewFile();
    writer.SetFileName(outputFileName);
    writer.SetHeader("Daten der ADIS - Datei " + input.inputFileName);
    writer.SetMoveAfterEnter(CursorMove::Right);
    writer.SetColumn(1);
    writer.SetRow(1);

    WriteCell(writer, "Inhalt");
    for (const Section& section : input.file.sections) {
        NextRow(writer, 1);
        WriteCell(writer, NumberText(section.entity));
        WriteCell(writer, ElementDescription(input.dictionary, section.entity));
    }

    for (const Section& section : input.file.sections) WriteSectionBlock(writer, input, section);

    writer.CloseFile();
    ThrowIfInputDamaged(input.file);
    writer.SaveToFile();
}

}  // namespace hofblick
