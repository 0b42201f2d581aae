// The BIFF records of the workbook writer.
#include "report/biff_writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ostream>

#include "base/text_encoding.h"
#include "platform/file_names.h"
#include "platform/output_file.h"

namespace hofblick {

namespace {

// Record ids.
constexpr std::uint16_t kDimensions2 = 0x0000;
constexpr std::uint16_t kBlank = 0x0001;
constexpr std::uint16_t kInteger = 0x0002;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kBoolErr = 0x0005;
constexpr std::uint16_t kBof2 = 0x0009;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kProtect = 0x0012;
constexpr std::uint16_t kHeader = 0x0014;
constexpr std::uint16_t kFooter = 0x0015;
constexpr std::uint16_t kColumnDefault = 0x0020;
constexpr std::uint16_t kColWidth = 0x0024;
constexpr std::uint16_t kLeftMargin = 0x0026;  // then right, top, bottom
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kXf = 0x0043;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBof3 = 0x0209;
constexpr std::uint16_t kBof4 = 0x0409;
constexpr std::uint16_t kBof5 = 0x0809;

constexpr std::uint16_t kBofVersion = 0x0200;
constexpr std::uint16_t kBofWorksheet = 0x0010;
// This must name the code page that RecordText encodes to. If only one of the two changed, readers
// would show wrong characters for every byte above 0x7F.
constexpr std::uint16_t kWindows1252 = 1252;

// Cell attribute bits.
constexpr std::uint8_t kAttrHidden = 0x80;
constexpr std::uint8_t kAttrLocked = 0x40;
// The border and shading bits go into the third attribute byte, hidden and locked into the first.
// That is why 0x40 and 0x80 can each stand for two things here without clashing.
constexpr std::uint8_t kAttrBorderLeft = 0x08;
constexpr std::uint8_t kAttrBorderRight = 0x10;
constexpr std::uint8_t kAttrBorderTop = 0x20;
constexpr std::uint8_t kAttrBorderBottom = 0x40;
constexpr std::uint8_t kAttrShaded = 0x80;

// Horizontal alignment codes, indexed by CellAlignment.
constexpr std::uint8_t kAlignmentCode[] = {0, 1, 3, 2, 4, 7};

// Value and kind bytes of BOOLERR, indexed by BoolErr.
struct BoolErrBytes {
    std::uint8_t value;
    std::uint8_t kind;  // 0 Boolean, 1 error
};
// The order must follow the BoolErr enum, which starts with True, so entry 0 holds value 1 and
// entry 1 holds value 0. A new enumerator needs its pair at the same position, because
// WriteBoolErr indexes without a range check.
constexpr BoolErrBytes kBoolErrBytes[] = {
    {1, 0}, {0, 0}, {0, 1}, {7, 1}, {15, 1}, {23, 1}, {29, 1}, {36, 1}, {42, 1},
};

// Font style bits.
constexpr std::uint16_t kFontBold = 1;
constexpr std::uint16_t kFontItalic = 2;
constexpr std::uint16_t kFontUnderline = 4;
constexpr std::uint16_t kFontStrikeOut = 8;

// LABEL, HEADER, FOOTER and FONT records store the text length in a single byte, so 255 is the
// largest count they can express.
constexpr std::size_t kMaxTextLength = 255;
constexpr std::size_t kCellHeader = 7;  // row, column, three attribute bytes

// Data of font 0 (Arial, 10 points, plain) and of XF 0 (font 0, locked, general).
constexpr std::uint16_t kDefaultFontHeight = 200;
constexpr std::string_view kDefaultFontName = "Arial";
constexpr std::uint8_t kDefaultXf[] = {0x00, 0x00, 0x40, 0x00};

}  // namespace

BiffWriter::BiffWriter() {
    BeginFile();
}

// Writes the four bytes in front of every record from recordType_ and dataLength_, which the
// caller must set first. dataLength_ has to equal the number of bytes appended afterwards: a
// reader finds the next record by skipping that many, so a wrong count garbles everything behind
// it.
void BiffWriter::WriteRecordHeader() {
    AppendWord(recordType_);
    AppendWord(dataLength_);
}

void BiffWriter::AppendByte(std::uint8_t value) {
    excelStream_.push_back(static_cast<char>(value));
}

// Low byte first, whatever the byte order of the machine: 0x0809 becomes 09 08.
void BiffWriter::AppendWord(std::uint16_t value) {
    AppendByte(static_cast<std::uint8_t>(value & 0xFF));
    AppendByte(static_cast<std::uint8_t>(value >> 8));
}

// Takes the IEEE bit pattern as an integer and shifts it out from the low end, so the host's byte
// order does not matter. 1.0 has the bits 0x3FF0000000000000 and is written as six zero bytes,
// then F0 3F.
void BiffWriter::AppendDouble(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        AppendByte(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

// Runs from the constructor, NewFile and a version change in SetBIFF. It resets the stream, the
// status and the fonts, while the cursor, alignment, borders and protection flags carry over into
// the new file.
void BiffWriter::BeginFile() {
    status_ = BiffStatus::Opened;
    fontNumber_ = 0;
    activeFont_ = 0;  // the added fonts are gone with the old stream
    excelStream_.clear();

    const bool biff2 = biffVersion_ == BiffVersion::Biff2;
    // Indexed by BiffVersion, so the ids must stay in the order of that enum.
    static constexpr std::uint16_t kBofIds[] = {kBof2, kBof3, kBof4, kBof5};
    recordType_ = kBofIds[static_cast<std::size_t>(biffVersion_)];
    dataLength_ = biff2 ? 4 : 6;
    WriteRecordHeader();
    AppendWord(kBofVersion);
    AppendWord(kBofWorksheet);
    if (!biff2) AppendWord(0);

    recordType_ = biff2 ? kDimensions2 : kDimensions;
    dataLength_ = biff2 ? 8 : 10;
    WriteRecordHeader();
    // The stream is built front to back and no cell exists yet, so the full range the cursor may
    // take is written instead of the range really used: 0, 65535, 0, 256.
    AppendWord(minSaveRecs_);
    AppendWord(maxSaveRecs_);
    AppendWord(minSaveCols_);
    AppendWord(maxSaveCols_);
    if (!biff2) AppendWord(0);

    // Readers need the code page of the labels, and the cell format (XF 0) and font (font 0) that
    // every cell refers to.
    recordType_ = kCodePage;
    dataLength_ = 2;
    WriteRecordHeader();
    AppendWord(kWindows1252);

    recordType_ = kFont;
    // Five fixed bytes come before the name: two for the height, two for the style and one for the
    // name length. "Arial" makes it 10. AddFont uses the same layout.
    dataLength_ = static_cast<std::uint16_t>(5 + kDefaultFontName.size());
    WriteRecordHeader();
    AppendWord(kDefaultFontHeight);
    AppendWord(0);
    AppendByte(static_cast<std::uint8_t>(kDefaultFontName.size()));
    excelStream_.append(kDefaultFontName);

    recordType_ = kXf;
    dataLength_ = sizeof kDefaultXf;
    WriteRecordHeader();
    for (std::uint8_t b : kDefaultXf) AppendByte(b);

    // Marks where SetColumnDefault inserts its records. With BIFF5 the start records take 10 + 14
    // + 6 + 14 + 8 = 52 bytes; with BIFF2 the shorter BOF and DIMENSIONS bring that to 48.
    startLength_ = excelStream_.size();
}

void BiffWriter::EndFile() {
    recordType_ = kEof;
    dataLength_ = 0;
    WriteRecordHeader();
    status_ = BiffStatus::Closed;
}

void BiffWriter::NewFile() {
    BeginFile();
}

// The status test keeps a second call from appending another EOF. Call this before saving, because
// SaveToFile and SaveToStream write the stream as it stands and add no EOF themselves.
void BiffWriter::CloseFile() {
    if (status_ == BiffStatus::Opened) EndFile();
}

// Only a dot inside the file name counts, so "a.b/c" becomes "a.b/c.XLS" and keeps its folder.
// Just the last extension is replaced: "x.tar.gz" gives "x.tar.XLS". A name such as "x.xls" comes
// back unchanged, in its own letter case, and an empty name stays empty.
std::string WithXlsExtension(const std::string& name) {
    if (name.empty()) return name;
    const std::size_t nameStart = FileNameStart(name);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < nameStart) dot = name.size();
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        // Only ASCII letters are raised, so the comparison does not depend on the locale.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return extension == ".XLS" ? name : name.substr(0, dot) + ".XLS";
}

void BiffWriter::SetFileName(const std::string& value) {
    if (value == fileName_) return;
    fileName_ = WithXlsExtension(value);
}

void BiffWriter::SaveToFile() const {
    WriteFileAtomically(fileName_, excelStream_);
}

void BiffWriter::SaveToStream(std::string& out) const {
    out.append(excelStream_);
}

void BiffWriter::SaveToStream(std::ostream& out) const {
    out.write(excelStream_.data(), static_cast<std::streamsize>(excelStream_.size()));
}

// The parameter is an int so that the range test sees the caller's value before it is narrowed.
// 65536 would otherwise turn into 0, and WriteCellPosition would then compute row -1.
void BiffWriter::SetRow(int value) {
    if (value != row_ && value >= 1 && value <= maxSaveRecs_) {
        row_ = static_cast<std::uint16_t>(value);
    }
}

void BiffWriter::SetColumn(int value) {
    if (value != column_ && value >= 1 && value <= maxSaveCols_) {
        column_ = static_cast<std::uint16_t>(value);
    }
}

// The upper limit is the number of fonts added so far, so AddFont has to come first. With one font
// added, 1 is accepted and 2 leaves the active font as it was.
void BiffWriter::SetActiveFont(int value) {
    if (value != activeFont_ && value >= 0 && value <= fontNumber_) {
        activeFont_ = static_cast<std::uint8_t>(value);
    }
}

// Changing the version discards all records written so far, since BOF and DIMENSIONS at the front
// depend on it. Choose the version before writing cells. Setting the current version again keeps
// the stream.
void BiffWriter::SetBIFF(BiffVersion value) {
    if (value == biffVersion_) return;
    biffVersion_ = value;
    BeginFile();
}

// The high byte is the major and the low byte the minor number, both printed in decimal: 0x0117
// gives "1.23".
std::string BiffWriter::Version() const {
    return std::to_string((version_ >> 8) & 0xFF) + "." + std::to_string(version_ & 0xFF);
}

void BiffWriter::RecordText(std::string_view text, std::string& bytes) {
    bytes.clear();
    AppendEncodedWindows1252(bytes, CodePointPrefix(text, kMaxTextLength));
    // Readers refuse a whole workbook over one byte that the code page leaves undefined.
    ReplaceUndefinedWindows1252(bytes);
}

void BiffWriter::WritePageText(std::uint16_t recordType, std::string_view value) {
    if (!CanWrite()) return;
    std::string text;
    RecordText(value, text);
    recordType_ = recordType;
    dataLength_ = static_cast<std::uint16_t>(1 + text.size());
    WriteRecordHeader();
    AppendByte(static_cast<std::uint8_t>(text.size()));
    excelStream_.append(text);
}

void BiffWriter::SetHeader(std::string_view value) {
    WritePageText(kHeader, value);
}

void BiffWriter::SetFooter(std::string_view value) {
    WritePageText(kFooter, value);
}

// At the edge of the sheet the cursor wraps into the neighbouring row or column. With Right, row 5
// column 256 is followed by row 6 column 1; with Down, row 65535 of column 2 is followed by row 1
// of column 3. In the last corner of its direction the cursor stays put, so the next cell gets the
// same position.
void BiffWriter::MoveCursor() {
    switch (moveAfterEnter_) {
        case CursorMove::None:
            break;
        case CursorMove::Up:
            if (row_ > 1) {
                --row_;
            } else if (column_ > 1) {
                row_ = maxSaveRecs_;
                --column_;
            }
            break;
        case CursorMove::Down:
            if (row_ < maxSaveRecs_) {
                ++row_;
            } else if (column_ < maxSaveCols_) {
                row_ = 1;
                ++column_;
            }
            break;
        case CursorMove::Left:
            if (column_ > 1) {
                --column_;
            } else if (row_ > 1) {
                column_ = maxSaveCols_;
                --row_;
            }
            break;
        case CursorMove::Right:
            if (column_ < maxSaveCols_) {
                ++column_;
            } else if (row_ < maxSaveRecs_) {
                column_ = 1;
                ++row_;
            }
            break;
    }
}

void BiffWriter::BeginCell(std::uint16_t recordType, std::size_t payload) {
    recordType_ = recordType;
    dataLength_ = static_cast<std::uint16_t>(kCellHeader + payload);
    // A sheet has a record for every value: its head goes into the stream in one piece.
    const auto row = static_cast<std::uint16_t>(row_ - 1);
    const auto column = static_cast<std::uint16_t>(column_ - 1);
    const std::string attributes = CellAttributes();
    const char head[4 + kCellHeader] = {
        static_cast<char>(recordType_ & 0xFF),
        static_cast<char>(recordType_ >> 8),
        static_cast<char>(dataLength_ & 0xFF),
        static_cast<char>(dataLength_ >> 8),
        static_cast<char>(row & 0xFF),
        static_cast<char>(row >> 8),
        static_cast<char>(column & 0xFF),
        static_cast<char>(column >> 8),
        attributes[0],
        attributes[1],
        attributes[2],
    };
    excelStream_.append(head, sizeof head);
    MoveCursor();
}

std::string BiffWriter::CellAttributes() const {
    std::uint8_t first = 0;
    if (hidden_) first |= kAttrHidden;
    if (locked_) first |= kAttrLocked;
    // The font number sits in the top two bits, so font 2 gives 0x80 and font 3 gives 0xC0. Two
    // bits hold no more than 0 to 3, which matches kMaxFonts.
    const std::uint8_t second =
        activeFont_ >= 1 && activeFont_ <= 3 ? static_cast<std::uint8_t>(activeFont_ << 6) : 0;
    // The alignment code fills the low three bits and leaves the rest to borders and shading. A
    // centred, shaded cell with a left border gives 2 + 0x08 + 0x80 = 0x8A.
    std::uint8_t third = kAlignmentCode[static_cast<std::size_t>(alignment_)];
    if (borders_.Contains(CellBorder::Left)) third |= kAttrBorderLeft;
    if (borders_.Contains(CellBorder::Right)) third |= kAttrBorderRight;
    if (borders_.Contains(CellBorder::Top)) third |= kAttrBorderTop;
    if (borders_.Contains(CellBorder::Bottom)) third |= kAttrBorderBottom;
    if (shading_) third |= kAttrShaded;
    // The list of three characters keeps zero bytes, so the string is three bytes long in every
    // case. BeginCell and SetColumnDefault both count on that length.
    return {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third)};
}

void BiffWriter::WriteLabel(std::string_view value) {
    if (!CanWrite()) return;
    RecordText(value, text_);
    BeginCell(kLabel, 1 + text_.size());
    excelStream_.push_back(static_cast<char>(text_.size()));
    excelStream_.append(text_);
}

// Row and column are checked separately, so one bad value does not cancel the other: with the
// cursor in row 3, a call for row 0, column 5 writes to row 3, column 5. The cursor is set even
// when the file is closed and the cell itself is ignored.
void BiffWriter::WriteLabel(int row, int column, std::string_view value) {
    SetRow(row);
    SetColumn(column);
    WriteLabel(value);
}

void BiffWriter::WriteLabel(int /*formatIndex*/, int row, int column, std::string_view value) {
    WriteLabel(row, column, value);
}

void BiffWriter::WriteBlank() {
    if (!CanWrite()) return;
    BeginCell(kBlank, 0);
}

void BiffWriter::WriteBlank(int row, int column) {
    SetRow(row);
    SetColumn(column);
    WriteBlank();
}

void BiffWriter::WriteBlank(int /*formatIndex*/, int row, int column) {
    WriteBlank(row, column);
}

void BiffWriter::WriteInteger(std::int32_t value) {
    if (!CanWrite()) return;
    // INTEGER holds an unsigned 16-bit number; anything else would be shown wrongly.
    if (value < 0 || value > 0xFFFF) {
        // Nothing has been appended at this point, so the cell is written once and the cursor
        // moves once. For example, -1 and 70000 both end up as NUMBER cells.
        WriteNumber(static_cast<double>(value));
        return;
    }
    BeginCell(kInteger, 2);
    AppendWord(static_cast<std::uint16_t>(value));
}

void BiffWriter::WriteInteger(int row, int column, std::int32_t value) {
    SetRow(row);
    SetColumn(column);
    WriteInteger(value);
}

void BiffWriter::WriteInteger(int /*formatIndex*/, int row, int column, std::int32_t value) {
    WriteInteger(row, column, value);
}

void BiffWriter::WriteNumber(double value) {
    if (!CanWrite()) return;
    BeginCell(kNumber, 8);
    AppendDouble(value);
}

void BiffWriter::WriteNumber(int row, int column, double value) {
    SetRow(row);
    SetColumn(column);
    WriteNumber(value);
}

void BiffWriter::WriteNumber(int /*formatIndex*/, int row, int column, double value) {
    WriteNumber(row, column, value);
}

void BiffWriter::WriteBoolean(bool value) {
    WriteBoolErr(value ? BoolErr::True : BoolErr::False);
}

void BiffWriter::WriteBoolean(int row, int column, bool value) {
    WriteBoolErr(row, column, value ? BoolErr::True : BoolErr::False);
}

void BiffWriter::WriteBoolean(int /*formatIndex*/, int row, int column, bool value) {
    WriteBoolean(row, column, value);
}

void BiffWriter::WriteBoolErr(BoolErr value) {
    if (!CanWrite()) return;
    BeginCell(kBoolErr, 2);
    AppendByte(kBoolErrBytes[static_cast<std::size_t>(value)].value);
    AppendByte(kBoolErrBytes[static_cast<std::size_t>(value)].kind);
}

void BiffWriter::WriteBoolErr(int row, int column, BoolErr value) {
    SetRow(row);
    SetColumn(column);
    WriteBoolErr(value);
}

void BiffWriter::WriteBoolErr(int /*formatIndex*/, int row, int column, BoolErr value) {
    WriteBoolErr(row, column, value);
}

void BiffWriter::WriteData(const BiffData& value) {
    struct Visitor {
        BiffWriter& w;
        void operator()(std::monostate) const { w.WriteBlank(); }
        void operator()(BiffNull) const { w.WriteBoolErr(BoolErr::Null); }
        void operator()(std::uint8_t v) const { w.WriteInteger(v); }
        void operator()(std::int16_t v) const { w.WriteInteger(v); }
        void operator()(std::int32_t v) const { w.WriteInteger(v); }
        void operator()(float v) const { w.WriteNumber(static_cast<double>(v)); }
        void operator()(double v) const { w.WriteNumber(v); }
        void operator()(BiffCurrency v) const {
            // The integer amount is scaled here: 123456 is written as 12.3456.
            w.WriteNumber(static_cast<double>(v.Value) / 10000.0);
        }
        void operator()(const BiffDate& v) const {
            // A normal date needs ten characters and the terminator. Even three-digit days and
            // months with a signed five-digit year come to 14 characters, which still fit.
            char text[16];
            std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(v.day()),
                          static_cast<unsigned>(v.month()), static_cast<int>(v.year()));
            w.WriteLabel(text);
        }
        void operator()(const std::string& v) const { w.WriteLabel(v); }
        void operator()(bool v) const { w.WriteBoolean(v); }
        void operator()(BiffErrorValue) const { w.WriteBoolErr(BoolErr::NA); }
        void operator()(BiffReference) const { w.WriteBoolErr(BoolErr::Value); }
    };
    std::visit(Visitor{*this}, value);
}

void BiffWriter::WriteData(int row, int column, const BiffData& value) {
    SetRow(row);
    SetColumn(column);
    WriteData(value);
}

void BiffWriter::WriteData(int /*formatIndex*/, int row, int column, const BiffData& value) {
    WriteData(row, column, value);
}

void BiffWriter::ProtectSheet(bool value) {
    if (!CanWrite()) return;
    recordType_ = kProtect;
    dataLength_ = 2;
    WriteRecordHeader();
    AppendWord(value ? 1 : 0);
}

void BiffWriter::SetColumnWidth(int column, int width) {
    SetColumnWidth(column, column, width);
}

void BiffWriter::SetColumnWidth(int firstColumn, int lastColumn, int width) {
    if (!CanWrite()) return;
    if (firstColumn < 1 || lastColumn < firstColumn || lastColumn > maxSaveCols_) return;
    if (width < 0 || width > 255) return;
    recordType_ = kColWidth;
    dataLength_ = 4;
    WriteRecordHeader();
    AppendByte(static_cast<std::uint8_t>(firstColumn - 1));
    AppendByte(static_cast<std::uint8_t>(lastColumn - 1));
    // The width is stored in 1/256 of a character, so 12 becomes 3072. The limit of 255 keeps the
    // product at 65280 or below, inside the 16-bit word.
    AppendWord(static_cast<std::uint16_t>(width * 256));
}

void BiffWriter::SetMargin(PageMargin margin, double width) {
    if (!CanWrite()) return;
    // Relies on PageMargin having the order of the record ids: Left gives 0x0026 and Bottom, with
    // value 3, gives 0x0029.
    recordType_ = static_cast<std::uint16_t>(kLeftMargin + static_cast<unsigned>(margin));
    dataLength_ = 8;
    WriteRecordHeader();
    AppendDouble(width);
}

void BiffWriter::AddFont(const BiffFont& value) {
    if (!CanWrite() || fontNumber_ + 1 >= kMaxFonts) return;
    std::string name;
    RecordText(value.Name, name);
    std::uint16_t style = 0;
    if (value.Bold) style |= kFontBold;
    if (value.Italic) style |= kFontItalic;
    if (value.Underline) style |= kFontUnderline;
    if (value.StrikeOut) style |= kFontStrikeOut;
    const std::int64_t height = static_cast<std::int64_t>(value.Size) * 20;
    recordType_ = kFont;
    dataLength_ = static_cast<std::uint16_t>(5 + name.size());
    WriteRecordHeader();
    AppendWord(static_cast<std::uint16_t>(std::clamp<std::int64_t>(height, 0, 0xFFFF)));
    AppendWord(style);
    AppendByte(static_cast<std::uint8_t>(name.size()));
    excelStream_.append(name);
    ++fontNumber_;
}

void BiffWriter::SetColumnDefault(int firstColumn, int lastColumn) {
    if (!CanWrite()) return;
    if (firstColumn < 1 || lastColumn < firstColumn || lastColumn > maxSaveCols_) return;
    // Columns firstColumn - 1 up to (not including) lastColumn, counted from 0 in the file, with
    // one attribute triple each.
    const int count = lastColumn - firstColumn + 1;
    std::string record;
    // The record is built in a string of its own, because AppendWord can only add to the end of
    // the stream and this record belongs near its front.
    const auto word = [&record](int v) {
        record.push_back(static_cast<char>(v & 0xFF));
        record.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    word(kColumnDefault);
    // Three attribute bytes for each column plus the two column words. Columns 2 to 4 give 3 * 3 +
    // 4 = 13, followed by the words 1 and 4.
    word(3 * count + 4);
    word(firstColumn - 1);
    word(lastColumn);
    const std::string attributes = CellAttributes();
    for (int i = 0; i < count; ++i) record.append(attributes);
    // Column defaults belong before the cells; nothing written so far is lost.
    excelStream_.insert(startLength_, record);
    // Moving the mark past the new record puts the next column default behind this one, so the
    // defaults keep the order of the calls.
    startLength_ += record.size();
}

}  // namespace hofblick
