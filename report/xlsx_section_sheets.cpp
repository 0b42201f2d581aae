// A workbook's sheets: the contents sheet, and a section's sheets written block of columns after
// block of columns, the value lines formatted into cells on the pipeline's threads and put on
// the sheets on the calling thread.
#include "report/xlsx_section_sheets.h"

#include <algorithm>
#include <string_view>

#include "base/text.h"
#include "report/number_text.h"
#include "report/section_values.h"
#include "report/typed_value.h"
#include "report/xlsx_cells.h"

namespace hofblick::xlsx {

namespace {

// The autofilter's button takes about two characters of a heading's cell.
constexpr std::size_t kFilterButtonWidth = 2;
// Joined to the description before CellText cuts it, so the heading as a whole keeps to the cell
// limit.
constexpr std::string_view kMeaningSuffix = " – Bedeutung";

// Writes one section. Write() lays out the columns, then makes one pass over the value lines per
// block of columns, and sets the column widths last. FormatChunk turns lines into bytes on the
// pipeline's threads and changes no member itself; WriteCells reads the bytes back and alone moves
// `linesWritten_`. Both walk the columns in the order that Layout fixes, and a change to one must
// be made in the other.
class SectionWriter {
  public:
    SectionWriter(const ReportInput& input, const Section& section, Workbook& book,
                  const std::vector<lxw_worksheet*>& sheets, const SectionSheets& plan,
                  std::uint64_t linesPerSheet, std::uint32_t maxColumns, unsigned threads)
        : input_(input),
          section_(section),
          book_(book),
          sheets_(sheets),
          plan_(plan),
          linesPerSheet_(linesPerSheet),
          columns_(input, section, maxColumns),
          values_(input, section, threads) {
        // Looked up once per field, in the order of the section's fields, so that FormatChunk
        // finds the type by the field's index for every line.
        types_.reserve(section.fields.size());
        for (const FieldDefinition& field : section.fields) {
            types_.push_back(input.dictionary.TypeOf(field.element));
        }
    }

    // A section with more fields than a sheet has columns is written one block of columns after
    // the other, each in a pass over the value lines of its own: the library keeps the current
    // row of every sheet that is being written, and a million fields would otherwise keep a row
    // on every one of their sheets at once.
    void Write(ChunkPipeline& pipeline) {
        // Must come first: the headings, the cells and the widths all index the tables that it
        // fills.
        Layout();
        for (std::size_t b = 0; b < plan_.columnBlocks; ++b) {
            // Set before the pass and left alone during it, because the formatting threads read
            // it.
            block_ = b;
            // Every block starts again at the first value line, and so at the first row block.
            linesWritten_ = 0;
            WriteHeadings();
            pipeline.Run(
                values_.Chunks(),
                [this](std::size_t chunk, int thread, ChunkOutput& out) {
                    FormatChunk(chunk, thread, out);
                },
                [this](std::string_view cells) { WriteCells(cells); }, values_.Together());
        }
        // The widest entry of a column is known only after the last pass.
        SetWidths();
    }

  private:
    // The sheets of a section lie row block by row block: with `first` 5 and 3 column blocks, row
    // block 1 and column block 2 give sheet 5 + 3 + 2 = 10.
    lxw_worksheet* Sheet(std::size_t rowBlock, std::size_t columnBlock) const {
        return sheets_[plan_.first + rowBlock * plan_.columnBlocks + columnBlock];
    }

    // The value lines on the sheets of a row block.
    std::uint64_t LinesOf(std::size_t rowBlock) const {
        // With 1000 lines per sheet and 2500 value lines, row block 2 has 2000 lines before it and
        // holds 500. `rowBlock` must not start beyond the last line, or the unsigned subtraction
        // wraps.
        const std::uint64_t before = rowBlock * linesPerSheet_;
        return std::min(linesPerSheet_, section_.valueLines - before);
    }

    std::string_view Description(std::size_t j) const {
        return TrimBlanksAndControls(
            FieldDescription(input_.dictionary, section_.fields[j].element));
    }

    void Layout();
    void WriteHeadings();
    void FormatChunk(std::size_t chunk, int thread, ChunkOutput& output);
    void WriteCells(std::string_view cells);
    void SetWidths();

    // `column` counts the section's columns, not the sheet's, so all row blocks share one width.
    void Measure(std::size_t column, std::size_t width) {
        if (widths_[column] < width)
            widths_[column] = static_cast<std::uint8_t>(std::min<std::size_t>(width, 255));
    }

    const ReportInput& input_;
    const Section& section_;
    Workbook& book_;
    const std::vector<lxw_worksheet*>& sheets_;
    SectionSheets plan_;
    std::uint64_t linesPerSheet_;
    SectionColumns columns_;
    SectionValues values_;
    std::vector<ElementType> types_;
    // Per column of the section (Zeile, Status, then the field columns in order) its block and
    // its column on the block's sheets, and the widest entry so far.
    std::vector<std::uint32_t> blockOf_;
    std::vector<std::uint16_t> sheetColumn_;
    // One byte per column is enough, as SetWidths stops at kMaxColumnWidth, and keeps sections
    // with very many fields small.
    std::vector<std::uint8_t> widths_;
    std::vector<std::size_t> blockColumns_;  // the first column of each block, and the end
    std::size_t block_ = 0;                  // the block of columns being written
    std::uint64_t linesWritten_ = 0;
};

// Example: block 0 holds fields 0 and 1, field 1 with a code list, and block 1 holds field 2. The
// section's columns are then 0 and 1 leading, 2 for field 0, 3 and 4 for field 1 and its meaning,
// 5 for field 2. `blockColumns_` becomes 2, 5, 6 and `sheetColumn_` 0, 1, 2, 3, 4, 2.
void SectionWriter::Layout() {
    // Block 0 is only a filler for the leading columns: they stand on the sheets of every block,
    // and WriteCells and SetWidths handle them apart.
    blockOf_.assign(kLeadingColumns, 0);
    sheetColumn_ = {0, 1};
    blockColumns_.clear();
    for (std::size_t b = 0; b < columns_.Blocks(); ++b) {
        blockColumns_.push_back(blockOf_.size());
        std::uint16_t column = kLeadingColumns;
        for (std::size_t j = columns_.firstField[b]; j < columns_.firstField[b + 1]; ++j) {
            // A field and its meaning stay side by side in the same block.
            for (int part = 0; part < (columns_.codeLists[j] != 0 ? 2 : 1); ++part) {
                blockOf_.push_back(static_cast<std::uint32_t>(b));
                sheetColumn_.push_back(column++);
            }
        }
    }
    // The end entry lets the last block read `blockColumns_[b + 1]` like the others.
    blockColumns_.push_back(blockOf_.size());
    widths_.assign(blockOf_.size(), 0);
}

// The two heading rows of the sheets of the current block, the element number above the
// description; rows are written in order, row 1 on every sheet first. The texts are made column
// by column, not kept: a section may have a million fields.
void SectionWriter::WriteHeadings() {
    const auto put = [&](std::size_t rowBlock, lxw_row_t row, std::size_t column,
                         const std::string& text) {
        // Only row 1, the descriptions, carries the filter buttons.
        Measure(column, Width(text) + (row == 1 ? kFilterButtonWidth : 0));
        book_.Check(worksheet_write_string(Sheet(rowBlock, block_), row, sheetColumn_[column],
                                           text.c_str(), book_.bold));
    };
    const std::size_t firstField = columns_.firstField[block_];
    const std::size_t endField = columns_.firstField[block_ + 1];
    for (std::size_t r = 0; r < plan_.rowBlocks; ++r) {
        std::size_t column = blockColumns_[block_];
        for (std::size_t j = firstField; j < endField; ++j) {
            put(r, 0, column, NumberText(section_.fields[j].element));
            // Steps over the meaning's column, which gets no element number.
            column += columns_.codeLists[j] != 0 ? 2 : 1;
        }
        put(r, 1, 0, "Zeile");
        put(r, 1, 1, "Status");
        column = blockColumns_[block_];
        for (std::size_t j = firstField; j < endField; ++j) {
            put(r, 1, column++, CellText(Description(j)));
            if (columns_.codeLists[j] != 0) {
                put(r, 1, column++,
                    CellText(std::string(Description(j)) + std::string(kMeaningSuffix)));
            }
        }
        const std::uint64_t lines = LinesOf(r);
        // Inclusive, as the autofilter takes it: with `blockColumns_` 2 and 5 it is 2 - 1 + 3 = 4,
        // for two leading and three field columns. The last row works alike: 500 lines end at the
        // zero-based row 501, and without lines the range is the heading row alone.
        const std::size_t lastColumn =
            kLeadingColumns - 1 + blockColumns_[block_ + 1] - blockColumns_[block_];
        lxw_worksheet* sheet = Sheet(r, block_);
        worksheet_freeze_panes(sheet, kHeadingRows, 0);
        book_.Check(worksheet_autofilter(sheet, kHeadingRows - 1, 0,
                                         static_cast<lxw_row_t>(kHeadingRows - 1 + lines),
                                         static_cast<lxw_col_t>(lastColumn)));
    }
}

// May run for several chunks at once, so it writes only into its own `output`. `thread` goes on to
// SectionValues, which was set up for the pipeline's number of threads.
void SectionWriter::FormatChunk(std::size_t chunk, int thread, ChunkOutput& output) {
    std::string& out = output.Bytes();
    values_.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
        AppendLineStart(out, line.number, line.status);
        for (std::size_t j = columns_.firstField[block_]; j < columns_.firstField[block_ + 1];
             ++j) {
            AppendFieldCells(out, input_, section_.fields[j], types_[j], columns_.codeLists[j],
                             fields.Text(j), fields.Encoding());
        }
        // Marks the end of a whole line; WriteCells expects its bytes to begin with a line's start
        // and to end with a line's last cell.
        output.Boundary();
    });
}

// The row follows from the count of lines written, not from the line number in the ADIS file, so
// the pieces must arrive in the order of the lines.
void SectionWriter::WriteCells(std::string_view cells) {
    // A full temporary folder ends the workbook at once, not after its last row.
    book_.CheckLibraryFiles();
    std::size_t pos = 0;
    while (pos < cells.size()) {
        // With 1000 lines per sheet, the line after 2500 written ones goes to row block 2,
        // zero-based row 2 + 500 = 502.
        const std::size_t rowBlock = linesWritten_ / linesPerSheet_;
        const auto row = static_cast<lxw_row_t>(kHeadingRows + linesWritten_ % linesPerSheet_);
        ++linesWritten_;
        const LineStart line = ReadLineStart(cells, pos);
        const std::string_view status = StatusName(line.status);
        // The library needs a 0 byte at the end, which a string_view does not promise.
        const std::string statusText(status);
        lxw_worksheet* leading = Sheet(rowBlock, block_);
        book_.Check(worksheet_write_number(leading, row, 0, line.number, nullptr));
        book_.Check(worksheet_write_string(leading, row, 1, statusText.c_str(), nullptr));
        Measure(0, DigitCount(line.number));
        Measure(1, status.size());
        for (std::size_t column = blockColumns_[block_]; column < blockColumns_[block_ + 1];
             ++column) {
            const Cell cell = ReadCell(cells, pos);
            // Nothing is written, but ReadCell has moved `pos` on and the column still counts.
            if (cell.tag == kEmpty) continue;
            lxw_worksheet* sheet = Sheet(rowBlock, blockOf_[column]);
            const lxw_col_t c = sheetColumn_[column];
            Measure(column, cell.width);
            if (cell.tag == kNumber) {
                // Date and time are picked out first, as their codes 10 and 11 are no decimal
                // places and must not index `decimals`.
                lxw_format* numberFormat = cell.format == kDateFormat ? book_.date
                                           : cell.format == kTimeFormat
                                               ? book_.time
                                               : book_.decimals[cell.format];
                book_.Check(worksheet_write_number(sheet, row, c, cell.number, numberFormat));
            } else {
                book_.Check(worksheet_write_string(sheet, row, c, cell.text, nullptr));
            }
        }
    }
}

void SectionWriter::SetWidths() {
    for (std::size_t column = 0; column < blockOf_.size(); ++column) {
        // One character of room is added, then the cap applies: 12 gives 13, and 80 gives 60. The
        // sum is an int, so 255 + 1 does not wrap to 0.
        const double width =
            static_cast<double>(std::min<std::size_t>(widths_[column] + 1, kMaxColumnWidth));
        for (std::size_t r = 0; r < plan_.rowBlocks; ++r) {
            if (column < kLeadingColumns) {
                // Zeile and Status repeat on every block's sheets, while a field's column exists
                // in one block only.
                for (std::size_t b = 0; b < plan_.columnBlocks; ++b) {
                    book_.Check(worksheet_set_column(Sheet(r, b), sheetColumn_[column],
                                                     sheetColumn_[column], width, nullptr));
                }
            } else {
                book_.Check(worksheet_set_column(Sheet(r, blockOf_[column]), sheetColumn_[column],
                                                 sheetColumn_[column], width, nullptr));
            }
        }
    }
}

}  // namespace

// Row i + 3, counted from 0, belongs to section i, so `sheetPlan.sections` must be in the order of
// the file's sections. The widths are collected while the rows are written and set at the end.
void WriteContents(Workbook& book, lxw_worksheet* sheet, const ReportInput& input,
                   const SheetPlan& sheetPlan) {
    const std::vector<SectionSheets>& plans = sheetPlan.sections;
    const std::vector<std::string>& names = sheetPlan.names;
    std::vector<std::size_t> widths(4, 0);
    const auto put = [&](lxw_row_t row, lxw_col_t column, const std::string& text,
                         lxw_format* format) {
        book.Check(worksheet_write_string(sheet, row, column, text.c_str(), format));
        // A section with several sheets has links beyond the fourth column, and the widths grow
        // with them.
        if (widths.size() <= column) widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], Width(text));
    };
    put(0, 0, "ADIS-Datei", book.bold);
    put(0, 1, CellText(input.inputFileName), nullptr);
    const char* const headings[] = {"DDNr", "Beschreibung", "Wertzeilen", "Blatt"};
    for (lxw_col_t c = 0; c < 4; ++c) put(2, c, headings[c], book.bold);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Section& section = input.file.sections[i];
        const auto row = static_cast<lxw_row_t>(3 + i);
        put(row, 0, NumberText(section.entity), nullptr);
        put(row, 1,
            CellText(TrimBlanksAndControls(ElementDescription(input.dictionary, section.entity))),
            nullptr);
        book.Check(worksheet_write_number(sheet, row, 2, static_cast<double>(section.valueLines),
                                          nullptr));
        widths[2] = std::max(widths[2], DigitCount(section.valueLines));
        const SectionSheets& plan = plans[i];
        // The same order as SectionWriter::Sheet: all column blocks of a row block, then the next
        // row block.
        for (std::size_t k = 0; k < plan.rowBlocks * plan.columnBlocks; ++k) {
            const std::string& name = names[plan.first + k];
            std::string target = "internal:'";
            for (char c : name) {
                // The sheet name stands in apostrophes, so one inside it is doubled: Kuh's becomes
                // internal:'Kuh''s'!A1. The cell itself shows the plain name.
                if (c == '\'') target.push_back('\'');
                target.push_back(c);
            }
            target += "'!A1";
            const auto column = static_cast<lxw_col_t>(3 + k);
            book.Check(worksheet_write_url_opt(sheet, row, column, target.c_str(), nullptr,
                                               name.c_str(), nullptr));
            if (widths.size() <= column) widths.resize(column + 1, 0);
            widths[column] = std::max(widths[column], Width(name));
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const auto width = static_cast<double>(std::min(widths[c] + 1, kMaxColumnWidth));
        book.Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        width, nullptr));
    }
}

void WriteSectionSheets(const ReportInput& input, const Section& section, Workbook& book,
                        const std::vector<lxw_worksheet*>& sheets, const SectionSheets& plan,
                        std::uint64_t linesPerSheet, std::uint32_t maxColumns,
                        ChunkPipeline& pipeline) {
    // The writer lives for this one call and holds references to the arguments. It takes the
    // thread count from the pipeline, so that the thread numbers given to FormatChunk fit its
    // SectionValues.
    SectionWriter(input, section, book, sheets, plan, linesPerSheet, maxColumns, pipeline.Threads())
        .Write(pipeline);
}

}  // namespace hofblick::xlsx
