// The cells of a workbook: texts as a cell holds them, and the compact form in which a chunk of
// value lines carries its cells from the thread that formats them to the thread that writes the
// sheets.
//
// Per line: its number (4 bytes) and status (1 byte), then per column a cell: kEmpty; kNumber,
// format, width, 8 bytes of a double; kText, width, bytes, 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "adis/element_types.h"
#include "adis/model.h"
#include "report/report_input.h"

namespace hofblick::xlsx {

// The widest column, in characters.
inline constexpr std::size_t kMaxColumnWidth = 60;

// Valid UTF-8 that an .xlsx file may hold, from `from` on: U+FFFE and U+FFFF, which XML does not
// allow, become U+FFFD.
void MakeXmlSafe(std::string& text, std::size_t from = 0);

// A text of the program or of the dictionary as a cell holds it: valid UTF-8, at most 32767
// characters.
std::string CellText(std::string_view text);

// The width of a text in characters (code points), and of a number's decimal digits.
std::size_t Width(std::string_view utf8);
std::size_t DigitCount(std::uint64_t number);

enum CellTag : char { kEmpty = 0, kNumber = 1, kText = 2 };
// The number formats of a kNumber cell besides the decimal places 0 to 9.
inline constexpr char kDateFormat = 10;
inline constexpr char kTimeFormat = 11;

// Appends the start of a value line: its number and status.
void AppendLineStart(std::string& out, std::uint32_t number, Status status);

// Appends the cells of the field `field` of the element type `type` whose text in the ADIS file
// is `raw`, in `encoding` (the code page of its line): its value typed by its element (a date
// or a time as such, a number with the field's decimals, anything else as the text report shows
// it, a bull number as stored), empty when it is blank or "?" only; and with a code list
// (`codeList` not 0), the meaning of its code.
void AppendFieldCells(std::string& out, const ReportInput& input, const FieldDefinition& field,
                      ElementType type, std::uint32_t codeList, std::string_view raw,
                      TextEncoding encoding);

// A line's start and a cell read back from the bytes that the functions above appended; `pos`
// moves past what was read.
struct LineStart {
    std::uint32_t number = 0;
    Status status{};
};
LineStart ReadLineStart(std::string_view cells, std::size_t& pos);

struct Cell {
    CellTag tag = kEmpty;
    char format = 0;             // kNumber: decimal places, kDateFormat or kTimeFormat
    std::size_t width = 0;       // the characters it shows, at most 255
    double number = 0;           // kNumber
    const char* text = nullptr;  // kText: UTF-8 followed by a 0 byte, the library's C string
};
Cell ReadCell(std::string_view cells, std::size_t& pos);

}  // namespace hofblick::xlsx
