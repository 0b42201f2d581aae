// The cells of a workbook's value lines, formatted into the bytes that a chunk carries, and read
// back from them.
#include "report/xlsx_cells.h"

#include <algorithm>
#include <cstring>

#include "adis/value_format.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "report/typed_value.h"

namespace hofblick::xlsx {

namespace {

// Counted in code points, not bytes: 32767 umlauts fit, though they take 65534 bytes in UTF-8.
constexpr std::size_t kMaxCellCharacters = 32767;

// Appends 11 bytes: tag, format, width and the raw double. ReadCell takes them apart by the same
// offsets, so both must change together.
void PutNumber(std::string& out, char format, double value, std::size_t width) {
    out.push_back(kNumber);
    out.push_back(format);
    out.push_back(static_cast<char>(std::min<std::size_t>(width, 255)));
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// A text cell is its tag, its width, the length of its text, the text and a 0 byte. The length,
// not the 0 byte, ends it: a text cut from a file that lost bytes while it was read holds zero
// bytes of its own (and the workbook is not kept then).
constexpr std::size_t kTextLengthBytes = sizeof(std::uint32_t);

// Begins a text cell; the text follows, then EndText.
std::size_t BeginText(std::string& out) {
    out.push_back(kText);
    // Room for the width and the length, which are unknown until the text is there; EndText fills
    // them in.
    out.push_back(0);
    out.append(kTextLengthBytes, '\0');
    // An offset, not a pointer, because appending the text may move the string's buffer.
    return out.size();
}

// Works back from `start`. After BeginText on an empty string the tag is byte 0, the width byte 1,
// the length bytes 2 to 5, and `start` is 6; the text "abc" then puts 3 into both. The width
// counts code points and the length bytes, so "ü" gives 1 and 2. The text must be the last thing
// in `out` when this is called.
void EndText(std::string& out, std::size_t start) {
    const std::string_view text = std::string_view(out).substr(start);
    out[start - 1 - kTextLengthBytes] = static_cast<char>(std::min<std::size_t>(Width(text), 255));
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(out.data() + start - kTextLengthBytes, &length, kTextLengthBytes);
    out.push_back('\0');
}

}  // namespace

void MakeXmlSafe(std::string& text, std::size_t from) {
    // In UTF-8 the two characters are EF BF BE and EF BF BF. Only the last byte changes, so the
    // text keeps its length and offsets into it stay valid.
    for (std::size_t at = text.find("\xEF\xBF", from); at != std::string::npos;
         at = text.find("\xEF\xBF", at + 1)) {
        if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) {
            text[at + 2] = '\xBD';
        }
    }
}

std::string CellText(std::string_view text) {
    std::string scratch;
    std::string cell(CodePointPrefix(ValidUtf8(text, scratch), kMaxCellCharacters));
    // Done after the cut: one character replaces another, so the limit still holds.
    MakeXmlSafe(cell);
    return cell;
}

std::size_t DigitCount(std::uint64_t number) {
    // Starts at 1 so that 0 has one digit; 1234 is divided three times and gives 4.
    std::size_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

std::size_t Width(std::string_view utf8) {
    return CodePointCount(utf8);
}

void AppendLineStart(std::string& out, std::uint32_t number, Status status) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof bytes);
    out.append(bytes, sizeof bytes);
    out.push_back(static_cast<char>(status));
}

// Appends one cell, or two with a code list, whatever the value is. The bytes name no columns:
// SectionWriter::WriteCells relies on this count to know which column a cell belongs to.
void AppendFieldCells(std::string& out, const ReportInput& input, const FieldDefinition& field,
                      ElementType type, std::uint32_t codeList, std::string_view raw,
                      TextEncoding encoding) {
    const TypedValue value = ReadTypedValue(type, field, raw);
    // What the text report shows, without the blanks that align numbers.
    const auto display = [&] {
        const std::size_t start = BeginText(out);
        AppendDisplayValue(out, TextEncoding::Utf8, type, field, raw, encoding, input.options);
        std::size_t first = start;
        while (first < out.size() && out[first] == ' ') ++first;
        // The blanks go before EndText measures, so neither the width nor the length counts them.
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
                // At least one digit stands before the point: a single digit with 2 places counts
                // as 3, plus 1 for the point, so 0.05 has width 4 and -0.05 has 5.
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
    if (codeList != 0) {
        const auto meaning =
            CodeMeaning(*input.aded, codeList, TrimBlanksAndControls(raw), encoding);
        if (meaning && !meaning->empty()) {
            const std::size_t start = BeginText(out);
            out.append(*meaning);
            EndText(out, start);
        } else {
            // Keeps the place of the meaning's column; without it the cells that follow would move
            // one column to the left.
            out.push_back(kEmpty);
        }
    }
}

LineStart ReadLineStart(std::string_view cells, std::size_t& pos) {
    LineStart line;
    std::memcpy(&line.number, cells.data() + pos, sizeof line.number);
    pos += sizeof line.number;
    line.status = static_cast<Status>(cells[pos++]);
    return line;
}

// `cell.text` points into `cells`, so it is valid only as long as those bytes are.
Cell ReadCell(std::string_view cells, std::size_t& pos) {
    Cell cell;
    cell.tag = static_cast<CellTag>(cells[pos++]);
    if (cell.tag == kNumber) {
        cell.format = cells[pos];
        // Read as unsigned, so that a width from 128 to 255 does not turn negative and then into a
        // huge size.
        cell.width = static_cast<unsigned char>(cells[pos + 1]);
        std::memcpy(&cell.number, cells.data() + pos + 2, sizeof cell.number);
        pos += 2 + sizeof cell.number;
    } else if (cell.tag == kText) {
        cell.width = static_cast<unsigned char>(cells[pos]);
        std::uint32_t length = 0;
        std::memcpy(&length, cells.data() + pos + 1, kTextLengthBytes);
        cell.text = cells.data() + pos + 1 + kTextLengthBytes;
        pos += 1 + kTextLengthBytes + length + 1;
    }
    return cell;
}

}  // namespace hofblick::xlsx
