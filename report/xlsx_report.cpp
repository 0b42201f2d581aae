// The .xlsx workbook: typed cells, written with libxlsxwriter in its constant-memory mode (each
// row goes to a temporary file once the next one begins), so that memory stays flat however many
// value lines there are.
//
// Sheet "Inhalt": A1 "ADIS-Datei" and B1 the file name; row 3 the headings; from row 4 one row
// per section: entity number, description, number of value lines, and a link to its sheet (and
// to its further sheets in the next columns).
//
// One sheet per section, named "<entity> <description>" (cut to 31 characters, characters that
// sheet names must not hold replaced by "_", made unique by " (2)", " (3)" …). Row 1 holds the
// element numbers, row 2 "Zeile", "Status" and the descriptions of the fields, both bold; the
// panes are frozen below row 2, which carries an autofilter. From row 3 one row per value line:
// its line number in the ADIS file, its status word, and one cell per field typed by its element:
// a date or a time as such, a number with the field's decimals shown, anything else as the text
// report shows it (bull numbers as stored, with their leading zeros). A blank field, or one of
// "?" only, is an empty cell. After a field whose ADED code list is known, a column
// "<description> – Bedeutung" holds the meaning of its code.
//
// Value lines beyond the rows of a sheet continue on the next sheet "<name> (2)"; fields beyond
// its columns continue the same way, each such sheet with "Zeile" and "Status" again.
//
// The workbook is whole or not at all. The library writes the zip archive by a file name: the
// target's temporary file, reached without a name where the system allows it, or the scratch file
// of a stream target. Its own temporary files (a sheet's rows, each part before it is packed) are
// scratch streams of the program where the system allows it (xlsx_temporary_files.cpp), which
// keep every failed write for the writer to report; in any case the archive's directory is read
// back before the workbook is put in place, and a part without bytes fails the workbook. The
// library's English texts on standard error are silenced: the user reads the program's message.
#include "report/xlsx_report.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "platform/open_files.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/scratch_file.h"
#include "platform/system_errors.h"
#include "report/chunk_pipeline.h"
#include "report/reports.h"
#include "report/section_values.h"
#include "report/typed_value.h"

namespace hofblick {

namespace {

constexpr std::size_t kSheetNameLength = 31;
constexpr std::uint32_t kHeadingRows = 2;
constexpr std::uint32_t kLeadingColumns = 2;  // "Zeile" and "Status"
constexpr std::size_t kMaxColumnWidth = 60;
constexpr std::size_t kMaxCellCharacters = 32767;
// The autofilter's button takes about two characters of a heading's cell.
constexpr std::size_t kFilterButtonWidth = 2;
// Files that the program needs open besides one per sheet.
constexpr std::size_t kSpareFiles = 64;

constexpr std::string_view kMeaningSuffix = " – Bedeutung";
constexpr std::string_view kAdviceOtherReport =
    "Bitte wählen Sie die CSV-Tabelle, den Text- oder den HTML-Bericht.";

// Valid UTF-8 that an .xlsx file may hold: U+FFFE and U+FFFF, which XML does not allow, become
// U+FFFD.
void MakeXmlSafe(std::string& text, std::size_t from = 0) {
    for (std::size_t at = text.find("\xEF\xBF", from); at != std::string::npos;
         at = text.find("\xEF\xBF", at + 1)) {
        if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) {
            text[at + 2] = '\xBD';
        }
    }
}

// A text of the program or of the dictionary as a cell holds it: valid UTF-8, at most 32767
// characters.
std::string CellText(std::string_view text) {
    std::string scratch;
    std::string cell(CodePointPrefix(ValidUtf8(text, scratch), kMaxCellCharacters));
    MakeXmlSafe(cell);
    return cell;
}

std::size_t DigitCount(std::uint64_t number) {
    std::size_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

std::size_t Width(std::string_view utf8) {
    return CodePointCount(utf8);
}

[[noreturn]] void Fail(const std::string& fileName, lxw_error error) {
    const int err = errno;
    std::string reason = lxw_strerror(error);
    if (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
        error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION ||
        error == LXW_ERROR_ZIP_CLOSE) {
        if (err != 0) reason = GermanCLibraryReason(err);
    }
    throw ConversionError(
        ErrorCode::OutputNotWritten,
        "Datei \"" + NameInMessage(fileName) + "\" kann nicht geschrieben werden. " + reason);
}

// The library's temporary files of one workbook: where they keep their failures, and the report
// they belong to. Each workbook has its own; many may be written at once, one per thread.
struct LibraryFiles {
    std::shared_ptr<DeferredFailure> failure;
    std::shared_ptr<ScratchStreamGroup> streams;
    ScratchFile* archive = nullptr;  // the file the archive goes into, where the library takes one
    std::string reportPath;
};

// The workbook whose library calls this thread is making, or null. The library asks for its
// files (lxw_tmpfile, the archive's file functions) from inside those calls, on the thread that
// makes them, without saying for which workbook.
thread_local LibraryFiles* currentLibraryFiles = nullptr;

// While it lives, the library's files asked for on this thread are those of `files`, and the
// library formats its numbers with a point, whatever locale the process has (a window's toolkit
// sets the user's). A workbook keeps one for its whole life on the thread that writes it, which
// makes all its library calls: the library writes a sheet's row, numbers and all, only when a
// later call begins the next row.
class CurrentWorkbook {
  public:
    explicit CurrentWorkbook(LibraryFiles& files) : previous_(currentLibraryFiles) {
        currentLibraryFiles = &files;
    }
    ~CurrentWorkbook() { currentLibraryFiles = previous_; }
    CurrentWorkbook(const CurrentWorkbook&) = delete;
    CurrentWorkbook& operator=(const CurrentWorkbook&) = delete;

  private:
    LibraryFiles* previous_;
    ClassicNumbersOnThisThread numbers_;
};

// Writes the bytes of the file `path` into `output` (the report `outputFileName`), in blocks.
void CopyFileInto(const std::string& path, OutputFile& output, const std::string& outputFileName) {
    std::ifstream in(path, std::ios::binary);
    std::string block(1u << 20, '\0');
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        output.Write(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) {
        throw ConversionError(
            ErrorCode::OutputNotWritten,
            "Datei \"" + NameInMessage(outputFileName) + "\" kann nicht geschrieben werden.");
    }
}

// Writes the bytes of the scratch file `file` into `output`, in blocks.
void CopyScratchInto(ScratchFile& file, OutputFile& output) {
    std::string block(1u << 20, '\0');
    for (std::uint64_t at = 0;;) {
        const std::size_t n = file.ReadAt(at, block.data(), block.size());
        if (n == 0) break;
        output.Write(std::string_view(block.data(), n));
        at += n;
    }
}

// The workbook and its formats. Until Close it lives in temporary files; destroyed before, it
// removes them.
class Workbook {
  public:
    // The workbook `path`, or the archive in `archive` where the library takes that file.
    Workbook(const std::string& path, std::string fileName, ScratchFile* archive)
        : fileName_(std::move(fileName)),
          libraryFailure_(std::make_shared<DeferredFailure>()),
          libraryStreams_(std::make_shared<ScratchStreamGroup>()),
          files_{libraryFailure_, libraryStreams_, archive, fileName_},
          current_(files_) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        errno = 0;
        {
            const StandardErrorSilenced quiet;
            book_ = workbook_new_opt(path.c_str(), &options);
        }
        if (book_ == nullptr) Fail(fileName_, LXW_ERROR_MEMORY_MALLOC_FAILED);
        bold = NewFormat();
        format_set_bold(bold);
        date = NewFormat();
        format_set_num_format(date, "DD.MM.YYYY");
        time = NewFormat();
        format_set_num_format(time, "hh:mm:ss");
        std::string places = "0";
        for (std::size_t d = 0; d < decimals.size(); ++d) {
            decimals[d] = NewFormat();
            format_set_num_format(decimals[d], places.c_str());
            places += d == 0 ? ".0" : "0";
        }
    }

    ~Workbook() {
        if (book_ != nullptr) {
            // The library leaves the temporary file of each sheet open when it frees a workbook
            // that it has not written.
            lxw_worksheet* sheet;
            STAILQ_FOREACH(sheet, book_->worksheets, list_pointers) {
                if (sheet->optimize_tmpfile != nullptr) {
                    std::fclose(sheet->optimize_tmpfile);
                    sheet->optimize_tmpfile = nullptr;
                    sheet->file = nullptr;
                }
            }
            lxw_workbook_free(book_);
        }
        // Nor does it close those of the sheets it has not packed yet when writing the workbook
        // fails, and then they are out of reach: the program's streams know them still.
        libraryStreams_->CloseOpen();
    }

    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* AddSheet(const std::string& name) {
        errno = 0;
        lxw_worksheet* sheet = nullptr;
        {
            const StandardErrorSilenced quiet;
            sheet = workbook_add_worksheet(book_, name.c_str());
        }
        CheckLibraryFiles();
        if (sheet == nullptr) Fail(fileName_, LXW_ERROR_CREATING_TMPFILE);
        return sheet;
    }

    // Writes the file; the library releases the workbook whatever happens.
    void Close() {
        lxw_workbook* book = book_;
        book_ = nullptr;
        errno = 0;
        lxw_error error = LXW_NO_ERROR;
        {
            const StandardErrorSilenced quiet;
            error = workbook_close(book);
        }
        Check(error);
    }

    // A failure of the library, or of one of its temporary files, which the library does not
    // see: the latter first, since it is the cause.
    void Check(lxw_error error) const {
        if (error != LXW_NO_ERROR) {
            CheckLibraryFiles();
            Fail(fileName_, error);
        }
    }

    void CheckLibraryFiles() const { libraryFailure_->ThrowIfFailed(); }

    lxw_format* bold = nullptr;
    lxw_format* date = nullptr;
    lxw_format* time = nullptr;
    std::array<lxw_format*, 10> decimals{};  // "0", "0.0", "0.00" …

  private:
    lxw_format* NewFormat() {
        lxw_format* format = workbook_add_format(book_);
        if (format == nullptr) Fail(fileName_, LXW_ERROR_MEMORY_MALLOC_FAILED);
        return format;
    }

    lxw_workbook* book_ = nullptr;
    std::string fileName_;
    std::shared_ptr<DeferredFailure> libraryFailure_;
    std::shared_ptr<ScratchStreamGroup> libraryStreams_;
    LibraryFiles files_;
    CurrentWorkbook current_;  // outlives every library call of the workbook, the last in ~Workbook
};

// Sheet names. Names of different sections differ in their entity numbers; a definition that
// repeats an entity number, and further sheets of a section, take the next free " (n)".
class SheetNames {
  public:
    // The name of the `ordinal`-th sheet (from 1) of `base`: the base itself for the first, and
    // "<base> (n)" for the others, with the first n from `ordinal` on that is still free.
    std::string Take(const std::string& base, std::size_t ordinal) {
        for (std::size_t n = ordinal;; ++n) {
            std::string name = Numbered(base, n);
            if (used_.insert(name).second) return name;
        }
    }

    // The base of a section's names: "<entity> <description>" without the characters that a
    // sheet name must not hold.
    static std::string Base(std::uint32_t entity, std::string_view description) {
        std::string base = NumberText(entity);
        description = TrimBlanksAndControls(description);
        if (!description.empty()) {
            base.push_back(' ');
            base.append(description);
        }
        std::string scratch;
        std::string clean;
        for (char c : ValidUtf8(base, scratch)) {
            const bool forbidden = std::string_view("[]:*?/\\").find(c) != std::string_view::npos;
            clean.push_back(forbidden || static_cast<unsigned char>(c) < 32 ? '_' : c);
        }
        MakeXmlSafe(clean);
        return clean;
    }

  private:
    // "<base> (n)" cut to the length of a sheet name; the suffix stays whole. A name must not end
    // with an apostrophe; nor, once cut, with a blank.
    static std::string Numbered(const std::string& base, std::size_t n) {
        const std::string suffix = n <= 1 ? std::string() : " (" + std::to_string(n) + ")";
        std::string name(CodePointPrefix(base, kSheetNameLength - suffix.size()));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty() && name.back() == '\'') name.back() = '_';
        return name + suffix;
    }

    std::unordered_set<std::string> used_ = {"Inhalt"};
};

// Where the columns of a section go: after "Zeile" and "Status", per field its value and, when
// its code list is known, the meaning of its code; cut into blocks that fit on a sheet, never
// between a field and its meaning.
struct SectionColumns {
    SectionColumns(const ReportInput& input, const Section& section, std::uint32_t maxColumns) {
        const std::uint32_t room = maxColumns - kLeadingColumns;
        codeLists.reserve(section.fields.size());
        std::uint32_t used = 0;
        firstField.push_back(0);
        for (std::size_t j = 0; j < section.fields.size(); ++j) {
            const std::uint32_t list = CodeListOf(input.aded, section.fields[j].element);
            codeLists.push_back(list);
            const std::uint32_t width = list != 0 ? 2 : 1;
            if (used + width > room) {
                firstField.push_back(static_cast<std::uint32_t>(j));
                used = 0;
            }
            used += width;
        }
        firstField.push_back(static_cast<std::uint32_t>(section.fields.size()));
    }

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

// The cells of a chunk of value lines, formatted on either thread and written to the sheets on
// the calling thread. Per line: its number (4 bytes) and status (1 byte), then per column a
// cell: kEmpty; kNumber, format, width, 8 bytes of a double; kText, width, bytes, 0.
enum CellTag : char { kEmpty = 0, kNumber = 1, kText = 2 };
constexpr char kDateFormat = 10;
constexpr char kTimeFormat = 11;

void PutNumber(std::string& out, char format, double value, std::size_t width) {
    out.push_back(kNumber);
    out.push_back(format);
    out.push_back(static_cast<char>(std::min<std::size_t>(width, 255)));
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// Begins a text cell; the text follows, then EndText.
std::size_t BeginText(std::string& out) {
    out.push_back(kText);
    out.push_back(0);
    return out.size();
}

void EndText(std::string& out, std::size_t start) {
    out[start - 1] = static_cast<char>(std::min<std::size_t>(Width(out.substr(start)), 255));
    out.push_back('\0');
}

class SectionWriter {
  public:
    SectionWriter(const ReportInput& input, const Section& section, Workbook& book,
                  const std::vector<lxw_worksheet*>& sheets, const SectionSheets& plan,
                  std::uint64_t linesPerSheet, std::uint32_t maxColumns)
        : input_(input),
          section_(section),
          book_(book),
          sheets_(sheets),
          plan_(plan),
          linesPerSheet_(linesPerSheet),
          columns_(input, section, maxColumns),
          values_(input, section) {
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
        Layout();
        for (std::size_t b = 0; b < plan_.columnBlocks; ++b) {
            block_ = b;
            linesWritten_ = 0;
            WriteHeadings();
            pipeline.Run(
                values_.Chunks(),
                [this](std::size_t chunk, int thread, ChunkOutput& out) {
                    FormatChunk(chunk, thread, out);
                },
                [this](std::string_view cells) { WriteCells(cells); }, values_.Together());
        }
        SetWidths();
    }

  private:
    lxw_worksheet* Sheet(std::size_t rowBlock, std::size_t columnBlock) const {
        return sheets_[plan_.first + rowBlock * plan_.columnBlocks + columnBlock];
    }

    // The value lines on the sheets of a row block.
    std::uint64_t LinesOf(std::size_t rowBlock) const {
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
    void FormatField(std::string& out, std::size_t j, std::string_view raw) const;
    void WriteCells(std::string_view cells);
    void SetWidths();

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
    std::vector<std::uint8_t> widths_;
    std::vector<std::size_t> blockColumns_;  // the first column of each block, and the end
    std::size_t block_ = 0;                  // the block of columns being written
    std::uint64_t linesWritten_ = 0;
};

void SectionWriter::Layout() {
    blockOf_.assign(kLeadingColumns, 0);
    sheetColumn_ = {0, 1};
    blockColumns_.clear();
    for (std::size_t b = 0; b < columns_.Blocks(); ++b) {
        blockColumns_.push_back(blockOf_.size());
        std::uint16_t column = kLeadingColumns;
        for (std::size_t j = columns_.firstField[b]; j < columns_.firstField[b + 1]; ++j) {
            for (int part = 0; part < (columns_.codeLists[j] != 0 ? 2 : 1); ++part) {
                blockOf_.push_back(static_cast<std::uint32_t>(b));
                sheetColumn_.push_back(column++);
            }
        }
    }
    blockColumns_.push_back(blockOf_.size());
    widths_.assign(blockOf_.size(), 0);
}

// The two heading rows of the sheets of the current block, the element number above the
// description; rows are written in order, row 1 on every sheet first. The texts are made column
// by column, not kept: a section may have a million fields.
void SectionWriter::WriteHeadings() {
    const auto put = [&](std::size_t rowBlock, lxw_row_t row, std::size_t column,
                         const std::string& text) {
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
        const std::size_t lastColumn =
            kLeadingColumns - 1 + blockColumns_[block_ + 1] - blockColumns_[block_];
        lxw_worksheet* sheet = Sheet(r, block_);
        worksheet_freeze_panes(sheet, kHeadingRows, 0);
        book_.Check(worksheet_autofilter(sheet, kHeadingRows - 1, 0,
                                         static_cast<lxw_row_t>(kHeadingRows - 1 + lines),
                                         static_cast<lxw_col_t>(lastColumn)));
    }
}

void SectionWriter::FormatChunk(std::size_t chunk, int thread, ChunkOutput& output) {
    std::string& out = output.Bytes();
    values_.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
        char number[sizeof line.number];
        std::memcpy(number, &line.number, sizeof number);
        out.append(number, sizeof number);
        out.push_back(static_cast<char>(line.status));
        for (std::size_t j = columns_.firstField[block_]; j < columns_.firstField[block_ + 1];
             ++j) {
            FormatField(out, j, fields.Text(j));
        }
        output.Boundary();
    });
}

void SectionWriter::FormatField(std::string& out, std::size_t j, std::string_view raw) const {
    const FieldDefinition& field = section_.fields[j];
    const ElementType type = types_[j];
    const TextEncoding encoding = input_.file.encoding;
    const TypedValue value = ReadTypedValue(type, field, raw);
    // What the text report shows, without the blanks that align numbers.
    const auto display = [&] {
        const std::size_t start = BeginText(out);
        AppendDisplayValue(out, TextEncoding::Utf8, type, field, raw, encoding, input_.options);
        std::size_t first = start;
        while (first < out.size() && out[first] == ' ') ++first;
        out.erase(start, first - start);
        if (encoding == TextEncoding::Utf8) MakeXmlSafe(out, start);
        EndText(out, start);
    };
    switch (value.kind) {
        case ValueKind::None:
            out.push_back(kEmpty);
            break;
        case ValueKind::Number:
            // Beyond 15 significant digits a spreadsheet number would be rounded.
            if (SignificantDigits(value) > 15) {
                display();
            } else {
                const std::size_t places = static_cast<std::size_t>(value.decimals);
                const std::size_t digits = std::max(value.digits.size(), places + 1);
                PutNumber(out, static_cast<char>(value.decimals), NumberValue(value),
                          digits + (places > 0 ? 1 : 0) + (value.negative ? 1 : 0));
            }
            break;
        case ValueKind::Date:
            if (IsSpreadsheetDate(value)) {
                PutNumber(out, kDateFormat, SpreadsheetDate(value), 10);
            } else {
                display();
            }
            break;
        case ValueKind::Time:
            PutNumber(out, kTimeFormat, DayFraction(value), 8);
            break;
        case ValueKind::Text:
            if (type == ElementType::Bull) {
                const std::size_t start = BeginText(out);
                AppendConverted(out, TextEncoding::Utf8, TrimBlanksAndControls(raw), encoding);
                if (encoding == TextEncoding::Utf8) MakeXmlSafe(out, start);
                EndText(out, start);
            } else {
                display();
            }
            break;
    }
    if (columns_.codeLists[j] != 0) {
        const auto meaning =
            CodeMeaning(*input_.aded, columns_.codeLists[j], TrimBlanksAndControls(raw), encoding);
        if (meaning && !meaning->empty()) {
            const std::size_t start = BeginText(out);
            out.append(*meaning);
            EndText(out, start);
        } else {
            out.push_back(kEmpty);
        }
    }
}

void SectionWriter::WriteCells(std::string_view cells) {
    // A full temporary folder ends the workbook at once, not after its last row.
    book_.CheckLibraryFiles();
    std::size_t pos = 0;
    while (pos < cells.size()) {
        const std::size_t rowBlock = linesWritten_ / linesPerSheet_;
        const auto row = static_cast<lxw_row_t>(kHeadingRows + linesWritten_ % linesPerSheet_);
        ++linesWritten_;
        std::uint32_t number = 0;
        std::memcpy(&number, cells.data() + pos, sizeof number);
        pos += sizeof number;
        const std::string_view status = StatusName(static_cast<Status>(cells[pos++]));
        const std::string statusText(status);
        lxw_worksheet* leading = Sheet(rowBlock, block_);
        book_.Check(worksheet_write_number(leading, row, 0, number, nullptr));
        book_.Check(worksheet_write_string(leading, row, 1, statusText.c_str(), nullptr));
        Measure(0, DigitCount(number));
        Measure(1, status.size());
        for (std::size_t column = blockColumns_[block_]; column < blockColumns_[block_ + 1];
             ++column) {
            const char tag = cells[pos++];
            if (tag == kEmpty) continue;
            lxw_worksheet* sheet = Sheet(rowBlock, blockOf_[column]);
            const lxw_col_t c = sheetColumn_[column];
            if (tag == kNumber) {
                const char format = cells[pos];
                Measure(column, static_cast<unsigned char>(cells[pos + 1]));
                double value = 0;
                std::memcpy(&value, cells.data() + pos + 2, sizeof value);
                pos += 2 + sizeof value;
                lxw_format* numberFormat = format == kDateFormat   ? book_.date
                                           : format == kTimeFormat ? book_.time
                                                                   : book_.decimals[format];
                book_.Check(worksheet_write_number(sheet, row, c, value, numberFormat));
            } else {
                Measure(column, static_cast<unsigned char>(cells[pos]));
                const char* text = cells.data() + pos + 1;
                pos += 1 + std::strlen(text) + 1;
                book_.Check(worksheet_write_string(sheet, row, c, text, nullptr));
            }
        }
    }
}

void SectionWriter::SetWidths() {
    for (std::size_t column = 0; column < blockOf_.size(); ++column) {
        const double width =
            static_cast<double>(std::min<std::size_t>(widths_[column] + 1, kMaxColumnWidth));
        for (std::size_t r = 0; r < plan_.rowBlocks; ++r) {
            if (column < kLeadingColumns) {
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

// The contents sheet.
void WriteContents(Workbook& book, lxw_worksheet* sheet, const ReportInput& input,
                   const std::vector<SectionSheets>& plans, const std::vector<std::string>& names) {
    std::vector<std::size_t> widths(4, 0);
    const auto put = [&](lxw_row_t row, lxw_col_t column, const std::string& text,
                         lxw_format* format) {
        book.Check(worksheet_write_string(sheet, row, column, text.c_str(), format));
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
        for (std::size_t k = 0; k < plan.rowBlocks * plan.columnBlocks; ++k) {
            const std::string& name = names[plan.first + k];
            std::string target = "internal:'";
            for (char c : name) {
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

// ---- The archive read back.

std::uint64_t Little(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The bytes of the file from `offset` on, `size` of them at most.
std::string ReadBack(OutputFile& file, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    bytes.resize(file.ReadAt(offset, bytes.data(), size));
    return bytes;
}

// The size of what the file holds, found by reading single bytes, doubling, then halving.
std::uint64_t StoredSize(OutputFile& file) {
    char byte = 0;
    const auto holds = [&](std::uint64_t offset) { return file.ReadAt(offset, &byte, 1) == 1; };
    if (!holds(0)) return 0;
    std::uint64_t inside = 0;
    std::uint64_t beyond = 1;
    while (holds(beyond)) {
        inside = beyond;
        beyond *= 2;
    }
    while (beyond - inside > 1) {
        const std::uint64_t middle = inside + (beyond - inside) / 2;
        (holds(middle) ? inside : beyond) = middle;
    }
    return beyond;
}

// Reads the zip archive's central directory back and fails the workbook when it cannot be found,
// holds fewer parts than the workbook's sheets, or names a part without bytes: what a temporary
// file that could not be written leaves, when the library has not seen it.
void CheckArchive(OutputFile& file, const std::string& fileName, std::size_t sheets) {
    const auto broken = [&] {
        throw ConversionError(ErrorCode::OutputNotWritten,
                              "Datei \"" + NameInMessage(fileName) +
                                  "\" kann nicht geschrieben werden. Teile der Arbeitsmappe "
                                  "fehlen; womöglich ist der Ordner für temporäre Dateien voll.");
    };
    constexpr std::size_t kEndRecord = 22;
    constexpr std::size_t kLongestComment = 65535;
    const std::uint64_t size = StoredSize(file);
    if (size < kEndRecord) broken();
    const std::uint64_t tailStart =
        size - std::min<std::uint64_t>(size, kEndRecord + kLongestComment);
    const std::string tail = ReadBack(file, tailStart, static_cast<std::size_t>(size - tailStart));
    const std::size_t end = tail.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + kEndRecord > tail.size()) broken();
    std::uint64_t entries = Little(tail, end + 10, 2);
    std::uint64_t directorySize = Little(tail, end + 12, 4);
    std::uint64_t directoryAt = Little(tail, end + 16, 4);
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryAt == 0xFFFFFFFF) {
        // The ZIP64 end record, which its locator right before the end record points to.
        constexpr std::size_t kLocator = 20;
        if (end < kLocator || Little(tail, end - kLocator, 4) != 0x07064b50) broken();
        const std::string record = ReadBack(file, Little(tail, end - kLocator + 8, 8), 56);
        if (record.size() < 56 || Little(record, 0, 4) != 0x06064b50) broken();
        entries = Little(record, 32, 8);
        directorySize = Little(record, 40, 8);
        directoryAt = Little(record, 48, 8);
    }
    if (entries < sheets || directoryAt + directorySize > size) broken();
    const std::string directory =
        ReadBack(file, directoryAt, static_cast<std::size_t>(directorySize));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        constexpr std::size_t kEntry = 46;
        if (at + kEntry > directory.size() || Little(directory, at, 4) != 0x02014b50) broken();
        std::uint64_t bytes = Little(directory, at + 24, 4);
        const std::size_t nameLength = Little(directory, at + 28, 2);
        const std::size_t extraLength = Little(directory, at + 30, 2);
        const std::size_t commentLength = Little(directory, at + 32, 2);
        const std::size_t extraAt = at + kEntry + nameLength;
        if (extraAt + extraLength > directory.size()) broken();
        if (bytes == 0xFFFFFFFF) {
            // The size is in the ZIP64 field of the extra data, first.
            for (std::size_t x = extraAt; x + 4 <= extraAt + extraLength;) {
                const std::size_t fieldLength = Little(directory, x + 2, 2);
                if (Little(directory, x, 2) == 1 && fieldLength >= 8) {
                    bytes = Little(directory, x + 4, 8);
                    break;
                }
                x += 4 + fieldLength;
            }
        }
        if (bytes == 0 || bytes == 0xFFFFFFFF) broken();
        at = extraAt + extraLength + commentLength;
    }
}

// Each sheet keeps a temporary file open until the workbook is written: allows as many open
// files as the system lets a process have, and refuses when that is still too few.
void AllowOpenFiles(std::size_t sheets) {
    const std::uint64_t needed = sheets + kSpareFiles;
    const std::uint64_t allowed = RaiseOpenFileLimit(needed);
    if (allowed < needed) {
        throw ConversionError(ErrorCode::ReportTooLarge,
                              "Die Arbeitsmappe bräuchte " + GroupedNumber(sheets) +
                                  " Tabellenblätter, aber das System lässt Hofblick nur " +
                                  GroupedNumber(allowed) + " Dateien zugleich öffnen. " +
                                  std::string(kAdviceOtherReport));
    }
}

}  // namespace

void WriteXlsxWorkbook(const ReportInput& input, const std::string& outputFileName,
                       const XlsxLimits& limits) {
    const std::uint64_t linesPerSheet = limits.rows - kHeadingRows;
    const AdisFile& file = input.file;

    // The sheets of every section and their names, before anything is written.
    std::vector<SectionSheets> plans;
    std::size_t sheetCount = 1;
    for (const Section& section : file.sections) {
        SectionSheets plan;
        plan.first = sheetCount - 1;
        plan.rowBlocks =
            std::max<std::uint64_t>(1, (section.valueLines + linesPerSheet - 1) / linesPerSheet);
        plan.columnBlocks = SectionColumns(input, section, limits.columns).Blocks();
        sheetCount += plan.rowBlocks * plan.columnBlocks;
        plans.push_back(plan);
    }
    if (sheetCount > limits.sheets) {
        throw ConversionError(ErrorCode::ReportTooLarge,
                              "Die Arbeitsmappe bräuchte " + GroupedNumber(sheetCount) +
                                  " Tabellenblätter; Hofblick schreibt höchstens " +
                                  GroupedNumber(limits.sheets) + ". " +
                                  std::string(kAdviceOtherReport));
    }
    std::vector<std::string> names;
    SheetNames taken;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Section& section = file.sections[i];
        const std::string base =
            SheetNames::Base(section.entity, ElementDescription(input.dictionary, section.entity));
        for (std::size_t k = 0; k < plans[i].rowBlocks * plans[i].columnBlocks; ++k) {
            names.push_back(taken.Take(base, k + 1));
        }
    }
    AllowOpenFiles(sheetCount);
    // The library gives every sheet a zeroed row of pointers, one per column (128 KB), of which
    // a sheet of a few columns touches one page.
    MapLargeBlocksApart();

    // Where the library takes a file from the program (the Windows build), it writes the
    // archive into a scratch file of the program, whose bytes go into the target's temporary file
    // at the end: neither has a name that could stay behind, however the program ends. Elsewhere
    // the library writes a file by its name: the target's temporary file, or the scratch file of
    // a target that is written into as a stream (a pipe, /dev/stdout), whose bytes go to the
    // stream at the commit; where the system gives no name for those, a named temporary file of
    // the temporary folder takes their place, copied into the output afterwards.
    const bool archiveGiven = LibraryTakesArchiveFile();
    ReportFile output(
        input, outputFileName,
        archiveGiven ? OutputFile::Temporary::Unnamed : OutputFile::Temporary::Reopenable,
        OutputFile::Access::Positioned);
    std::optional<OutputFile> spill;
    std::unique_ptr<ScratchFile> archive;
    std::string bookPath;
    if (archiveGiven) {
        archive = std::make_unique<ScratchFile>(outputFileName);
        bookPath = archive->Folder() + "/hofblick-arbeitsmappe.xlsx";  // the library's alone
    } else {
        bookPath = output.ReopenPath();
        if (bookPath.empty()) {
            const std::string folder = ScratchFile(outputFileName).Folder();
            spill.emplace(folder + "/hofblick-arbeitsmappe.xlsx", OutputFile::Temporary::Named);
            bookPath = spill->TemporaryPath();
        }
    }
    Workbook book(bookPath, outputFileName, archive.get());
    lxw_worksheet* contents = book.AddSheet("Inhalt");
    std::vector<lxw_worksheet*> sheets;
    sheets.reserve(names.size());
    for (const std::string& name : names) sheets.push_back(book.AddSheet(name));
    WriteContents(book, contents, input, plans, names);

    ChunkPipeline pipeline(input.progress, file.ValueLineCount());
    for (std::size_t i = 0; i < file.sections.size(); ++i) {
        SectionWriter(input, file.sections[i], book, sheets, plans[i], linesPerSheet,
                      limits.columns)
            .Write(pipeline);
    }
    // Packing the sheets into the archive takes as long as writing them; it cannot be
    // interrupted, but a stop asked for meanwhile keeps the workbook from being kept.
    if (input.progress) input.progress->Advance(ConversionProgress::Phase::Finishing, 0, 0);
    book.Close();
    if (spill) CopyFileInto(bookPath, output, outputFileName);
    if (archive) CopyScratchInto(*archive, output);
    CheckArchive(output, outputFileName, sheetCount);
    if (input.progress && input.progress->StopRequested()) throw ConversionCancelled();
    output.Commit();
}

std::optional<LibraryArchiveFile> CurrentLibraryArchiveFile() {
    const LibraryFiles* files = currentLibraryFiles;
    if (files == nullptr || files->archive == nullptr) return std::nullopt;
    return LibraryArchiveFile{files->archive, files->failure};
}

std::FILE* OpenLibraryTemporaryFile() {
    const LibraryFiles* files = currentLibraryFiles;
    // Outside a workbook's life no one would hear of a failure: it is kept for no one.
    if (files == nullptr)
        return OpenScratchStream("", std::make_shared<DeferredFailure>(), nullptr);
    return OpenScratchStream(files->reportPath, files->failure, files->streams);
}

void WriteXlsxReport(const ReportInput& input, const std::string& outputFileName) {
    WriteXlsxWorkbook(input, outputFileName, XlsxLimits{});
}

namespace {

// Whoever links this writer has it installed before main.
[[maybe_unused]] const bool installed = (InstallXlsxWriter(&WriteXlsxReport), true);

}  // namespace

// The entry of the module that the program loads to write a workbook.
extern "C" void HofblickWriteXlsxReport(const ReportInput& input,
                                        const std::string& outputFileName) {
    WriteXlsxReport(input, outputFileName);
}

}  // namespace hofblick
