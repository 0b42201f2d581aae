// The BIFF records of the workbook writer.
#include "report/biff_writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ostream>

#include "adis/text_encoding.h"
#include "report/output_file.h"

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
constexpr std::uint16_t kWindows1252 = 1252;

// Cell attribute bits.
constexpr std::uint8_t kAttrHidden = 0x80;
constexpr std::uint8_t kAttrLocked = 0x40;
constexpr std::uint8_t kAttrBorderLeft = 0x08;
constexpr std::uint8_t kAttrBorderRight = 0x10;
constexpr std::uint8_t kAttrBorderTop = 0x20;
constexpr std::uint8_t kAttrBorderBottom = 0x40;
constexpr std::uint8_t kAttrShaded = 0x80;

// Horizontal alignment codes, indexed by TCellAlignment.
constexpr std::uint8_t kAlignmentCode[] = {0, 1, 3, 2, 4, 7};

// Value and kind bytes of BOOLERR, indexed by TBoolErr.
struct TBoolErrBytes {
    std::uint8_t value;
    std::uint8_t kind;  // 0 Boolean, 1 error
};
constexpr TBoolErrBytes kBoolErrBytes[] = {
    {1, 0}, {0, 0}, {0, 1}, {7, 1}, {15, 1}, {23, 1}, {29, 1}, {36, 1}, {42, 1},
};

// Font style bits.
constexpr std::uint16_t kFontBold = 1;
constexpr std::uint16_t kFontItalic = 2;
constexpr std::uint16_t kFontUnderline = 4;
constexpr std::uint16_t kFontStrikeOut = 8;

constexpr std::size_t kMaxTextLength = 255;
constexpr std::size_t kCellHeader = 7;  // row, column, three attribute bytes

// Data of font 0 (Arial, 10 points, plain) and of XF 0 (font 0, locked, general).
constexpr std::uint16_t kDefaultFontHeight = 200;
constexpr std::string_view kDefaultFontName = "Arial";
constexpr std::uint8_t kDefaultXf[] = {0x00, 0x00, 0x40, 0x00};

}  // namespace

TBiffWriter::TBiffWriter() {
    BeginFile();
}

void TBiffWriter::WriteRecordHeader() {
    AppendWord(FRecordType);
    AppendWord(FDataLength);
}

void TBiffWriter::AppendByte(std::uint8_t value) {
    FExcelStream.push_back(static_cast<char>(value));
}

void TBiffWriter::AppendWord(std::uint16_t value) {
    AppendByte(static_cast<std::uint8_t>(value & 0xFF));
    AppendByte(static_cast<std::uint8_t>(value >> 8));
}

void TBiffWriter::AppendDouble(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        AppendByte(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

void TBiffWriter::BeginFile() {
    FStatus = esOpened;
    FFontNumber = 0;
    FActiveFont = 0;  // the added fonts are gone with the old stream
    FExcelStream.clear();

    const bool biff2 = FBIFFVersion == bvBIFF2;
    static constexpr std::uint16_t kBofIds[] = {kBof2, kBof3, kBof4, kBof5};
    FRecordType = kBofIds[FBIFFVersion];
    FDataLength = biff2 ? 4 : 6;
    WriteRecordHeader();
    AppendWord(kBofVersion);
    AppendWord(kBofWorksheet);
    if (!biff2) AppendWord(0);

    FRecordType = biff2 ? kDimensions2 : kDimensions;
    FDataLength = biff2 ? 8 : 10;
    WriteRecordHeader();
    AppendWord(FMinSaveRecs);
    AppendWord(FMaxSaveRecs);
    AppendWord(FMinSaveCols);
    AppendWord(FMaxSaveCols);
    if (!biff2) AppendWord(0);

    // Readers need the code page of the labels, and the cell format (XF 0) and font (font 0) that
    // every cell refers to.
    FRecordType = kCodePage;
    FDataLength = 2;
    WriteRecordHeader();
    AppendWord(kWindows1252);

    FRecordType = kFont;
    FDataLength = static_cast<std::uint16_t>(5 + kDefaultFontName.size());
    WriteRecordHeader();
    AppendWord(kDefaultFontHeight);
    AppendWord(0);
    AppendByte(static_cast<std::uint8_t>(kDefaultFontName.size()));
    FExcelStream.append(kDefaultFontName);

    FRecordType = kXf;
    FDataLength = sizeof kDefaultXf;
    WriteRecordHeader();
    for (std::uint8_t b : kDefaultXf) AppendByte(b);

    FStartLength = FExcelStream.size();
}

void TBiffWriter::EndFile() {
    FRecordType = kEof;
    FDataLength = 0;
    WriteRecordHeader();
    FStatus = esClosed;
}

void TBiffWriter::NewFile() {
    BeginFile();
}

void TBiffWriter::CloseFile() {
    if (FStatus == esOpened) EndFile();
}

std::string WithXlsExtension(const std::string& name) {
    if (name.empty()) return name;
    const std::size_t slash = name.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < nameStart) dot = name.size();
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return extension == ".XLS" ? name : name.substr(0, dot) + ".XLS";
}

void TBiffWriter::SetFileName(const std::string& value) {
    if (value == FFileName) return;
    FFileName = WithXlsExtension(value);
}

void TBiffWriter::SaveToFile() const {
    WriteFileAtomically(FFileName, FExcelStream);
}

void TBiffWriter::SaveToStream(std::string& out) const {
    out.append(FExcelStream);
}

void TBiffWriter::SaveToStream(std::ostream& out) const {
    out.write(FExcelStream.data(), static_cast<std::streamsize>(FExcelStream.size()));
}

void TBiffWriter::SetRow(int value) {
    if (value != FRow && value >= 1 && value <= FMaxSaveRecs) {
        FRow = static_cast<std::uint16_t>(value);
    }
}

void TBiffWriter::SetColumn(int value) {
    if (value != FColumn && value >= 1 && value <= FMaxSaveCols) {
        FColumn = static_cast<std::uint16_t>(value);
    }
}

void TBiffWriter::SetActiveFont(int value) {
    if (value != FActiveFont && value >= 0 && value <= FFontNumber) {
        FActiveFont = static_cast<std::uint8_t>(value);
    }
}

void TBiffWriter::SetBIFF(TBiffVersion value) {
    if (value == FBIFFVersion) return;
    FBIFFVersion = value;
    BeginFile();
}

std::string TBiffWriter::Version() const {
    return std::to_string((FVersion >> 8) & 0xFF) + "." + std::to_string(FVersion & 0xFF);
}

std::string TBiffWriter::RecordText(std::string_view text) {
    return EncodeWindows1252(CodePointPrefix(text, kMaxTextLength));
}

void TBiffWriter::WritePageText(std::uint16_t recordType, std::string_view value) {
    if (!CanWrite()) return;
    const std::string text = RecordText(value);
    FRecordType = recordType;
    FDataLength = static_cast<std::uint16_t>(1 + text.size());
    WriteRecordHeader();
    AppendByte(static_cast<std::uint8_t>(text.size()));
    FExcelStream.append(text);
}

void TBiffWriter::SetHeader(std::string_view value) {
    WritePageText(kHeader, value);
}

void TBiffWriter::SetFooter(std::string_view value) {
    WritePageText(kFooter, value);
}

void TBiffWriter::MoveCursor() {
    switch (FMoveAfterEnter) {
        case maNone:
            break;
        case maUp:
            if (FRow > 1) {
                --FRow;
            } else if (FColumn > 1) {
                FRow = FMaxSaveRecs;
                --FColumn;
            }
            break;
        case maDown:
            if (FRow < FMaxSaveRecs) {
                ++FRow;
            } else if (FColumn < FMaxSaveCols) {
                FRow = 1;
                ++FColumn;
            }
            break;
        case maLeft:
            if (FColumn > 1) {
                --FColumn;
            } else if (FRow > 1) {
                FColumn = FMaxSaveCols;
                --FRow;
            }
            break;
        case maRight:
            if (FColumn < FMaxSaveCols) {
                ++FColumn;
            } else if (FRow < FMaxSaveRecs) {
                FColumn = 1;
                ++FRow;
            }
            break;
    }
}

void TBiffWriter::WriteCellPosition() {
    AppendWord(static_cast<std::uint16_t>(FRow - 1));
    AppendWord(static_cast<std::uint16_t>(FColumn - 1));
    MoveCursor();
}

std::string TBiffWriter::CellAttributes() const {
    std::uint8_t first = 0;
    if (FHidden) first |= kAttrHidden;
    if (FLocked) first |= kAttrLocked;
    const std::uint8_t second =
        FActiveFont >= 1 && FActiveFont <= 3 ? static_cast<std::uint8_t>(FActiveFont << 6) : 0;
    std::uint8_t third = kAlignmentCode[FAlignment];
    if (FBorders.Contains(ebLeft)) third |= kAttrBorderLeft;
    if (FBorders.Contains(ebRight)) third |= kAttrBorderRight;
    if (FBorders.Contains(ebTop)) third |= kAttrBorderTop;
    if (FBorders.Contains(ebBottom)) third |= kAttrBorderBottom;
    if (FShading) third |= kAttrShaded;
    return {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third)};
}

void TBiffWriter::WriteCellAttributes() {
    FExcelStream.append(CellAttributes());
}

void TBiffWriter::BeginCell(std::uint16_t recordType, std::size_t payload) {
    FRecordType = recordType;
    FDataLength = static_cast<std::uint16_t>(kCellHeader + payload);
    WriteRecordHeader();
    WriteCellPosition();
    WriteCellAttributes();
}

void TBiffWriter::WriteLabel(std::string_view value) {
    if (!CanWrite()) return;
    const std::string text = RecordText(value);
    BeginCell(kLabel, 1 + text.size());
    AppendByte(static_cast<std::uint8_t>(text.size()));
    FExcelStream.append(text);
}

void TBiffWriter::WriteLabel(int row, int column, std::string_view value) {
    SetRow(row);
    SetColumn(column);
    WriteLabel(value);
}

void TBiffWriter::WriteLabel(int /*formatIndex*/, int row, int column, std::string_view value) {
    WriteLabel(row, column, value);
}

void TBiffWriter::WriteBlank() {
    if (!CanWrite()) return;
    BeginCell(kBlank, 0);
}

void TBiffWriter::WriteBlank(int row, int column) {
    SetRow(row);
    SetColumn(column);
    WriteBlank();
}

void TBiffWriter::WriteBlank(int /*formatIndex*/, int row, int column) {
    WriteBlank(row, column);
}

void TBiffWriter::WriteInteger(std::int32_t value) {
    if (!CanWrite()) return;
    // INTEGER holds an unsigned 16-bit number; anything else would be shown wrongly.
    if (value < 0 || value > 0xFFFF) {
        WriteNumber(static_cast<double>(value));
        return;
    }
    BeginCell(kInteger, 2);
    AppendWord(static_cast<std::uint16_t>(value));
}

void TBiffWriter::WriteInteger(int row, int column, std::int32_t value) {
    SetRow(row);
    SetColumn(column);
    WriteInteger(value);
}

void TBiffWriter::WriteInteger(int /*formatIndex*/, int row, int column, std::int32_t value) {
    WriteInteger(row, column, value);
}

void TBiffWriter::WriteNumber(double value) {
    if (!CanWrite()) return;
    BeginCell(kNumber, 8);
    AppendDouble(value);
}

void TBiffWriter::WriteNumber(int row, int column, double value) {
    SetRow(row);
    SetColumn(column);
    WriteNumber(value);
}

void TBiffWriter::WriteNumber(int /*formatIndex*/, int row, int column, double value) {
    WriteNumber(row, column, value);
}

void TBiffWriter::WriteBoolean(bool value) {
    WriteBoolErr(value ? beTRUE : beFALSE);
}

void TBiffWriter::WriteBoolean(int row, int column, bool value) {
    WriteBoolErr(row, column, value ? beTRUE : beFALSE);
}

void TBiffWriter::WriteBoolean(int /*formatIndex*/, int row, int column, bool value) {
    WriteBoolean(row, column, value);
}

void TBiffWriter::WriteBoolErr(TBoolErr value) {
    if (!CanWrite()) return;
    BeginCell(kBoolErr, 2);
    AppendByte(kBoolErrBytes[value].value);
    AppendByte(kBoolErrBytes[value].kind);
}

void TBiffWriter::WriteBoolErr(int row, int column, TBoolErr value) {
    SetRow(row);
    SetColumn(column);
    WriteBoolErr(value);
}

void TBiffWriter::WriteBoolErr(int /*formatIndex*/, int row, int column, TBoolErr value) {
    WriteBoolErr(row, column, value);
}

void TBiffWriter::WriteData(const TBiffData& value) {
    struct Visitor {
        TBiffWriter& w;
        void operator()(std::monostate) const { w.WriteBlank(); }
        void operator()(TBiffNull) const { w.WriteBoolErr(beNULL); }
        void operator()(std::uint8_t v) const { w.WriteInteger(v); }
        void operator()(std::int16_t v) const { w.WriteInteger(v); }
        void operator()(std::int32_t v) const { w.WriteInteger(v); }
        void operator()(float v) const { w.WriteNumber(static_cast<double>(v)); }
        void operator()(double v) const { w.WriteNumber(v); }
        void operator()(TBiffCurrency v) const {
            w.WriteNumber(static_cast<double>(v.Value) / 10000.0);
        }
        void operator()(const TBiffDate& v) const {
            char text[16];
            std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(v.day()),
                          static_cast<unsigned>(v.month()), static_cast<int>(v.year()));
            w.WriteLabel(text);
        }
        void operator()(const std::string& v) const { w.WriteLabel(v); }
        void operator()(bool v) const { w.WriteBoolean(v); }
        void operator()(TBiffErrorValue) const { w.WriteBoolErr(beNA); }
        void operator()(TBiffReference) const { w.WriteBoolErr(beVALUE); }
    };
    std::visit(Visitor{*this}, value);
}

void TBiffWriter::WriteData(int row, int column, const TBiffData& value) {
    SetRow(row);
    SetColumn(column);
    WriteData(value);
}

void TBiffWriter::WriteData(int /*formatIndex*/, int row, int column, const TBiffData& value) {
    WriteData(row, column, value);
}

void TBiffWriter::ProtectSheet(bool value) {
    if (!CanWrite()) return;
    FRecordType = kProtect;
    FDataLength = 2;
    WriteRecordHeader();
    AppendWord(value ? 1 : 0);
}

void TBiffWriter::SetColumnWidth(int column, int width) {
    SetColumnWidth(column, column, width);
}

void TBiffWriter::SetColumnWidth(int firstColumn, int lastColumn, int width) {
    if (!CanWrite()) return;
    if (firstColumn < 1 || lastColumn < firstColumn || lastColumn > FMaxSaveCols) return;
    if (width < 0 || width > 255) return;
    FRecordType = kColWidth;
    FDataLength = 4;
    WriteRecordHeader();
    AppendByte(static_cast<std::uint8_t>(firstColumn - 1));
    AppendByte(static_cast<std::uint8_t>(lastColumn - 1));
    AppendWord(static_cast<std::uint16_t>(width * 256));
}

void TBiffWriter::SetMargin(TPageMargin margin, double width) {
    if (!CanWrite()) return;
    FRecordType = static_cast<std::uint16_t>(kLeftMargin + margin);
    FDataLength = 8;
    WriteRecordHeader();
    AppendDouble(width);
}

void TBiffWriter::AddFont(const TBiffFont& value) {
    if (!CanWrite() || FFontNumber + 1 >= kMaxFonts) return;
    const std::string name = RecordText(value.Name);
    std::uint16_t style = 0;
    if (value.Bold) style |= kFontBold;
    if (value.Italic) style |= kFontItalic;
    if (value.Underline) style |= kFontUnderline;
    if (value.StrikeOut) style |= kFontStrikeOut;
    const std::int64_t height = static_cast<std::int64_t>(value.Size) * 20;
    FRecordType = kFont;
    FDataLength = static_cast<std::uint16_t>(5 + name.size());
    WriteRecordHeader();
    AppendWord(static_cast<std::uint16_t>(std::clamp<std::int64_t>(height, 0, 0xFFFF)));
    AppendWord(style);
    AppendByte(static_cast<std::uint8_t>(name.size()));
    FExcelStream.append(name);
    ++FFontNumber;
}

void TBiffWriter::SetColumnDefault(int firstColumn, int lastColumn) {
    if (!CanWrite()) return;
    if (firstColumn < 1 || lastColumn < firstColumn || lastColumn > FMaxSaveCols) return;
    // Columns firstColumn - 1 up to (not including) lastColumn, counted from 0 in the file, with
    // one attribute triple each.
    const int count = lastColumn - firstColumn + 1;
    std::string record;
    const auto word = [&record](int v) {
        record.push_back(static_cast<char>(v & 0xFF));
        record.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    word(kColumnDefault);
    word(3 * count + 4);
    word(firstColumn - 1);
    word(lastColumn);
    const std::string attributes = CellAttributes();
    for (int i = 0; i < count; ++i) record.append(attributes);
    // Column defaults belong before the cells; nothing written so far is lost.
    FExcelStream.insert(FStartLength, record);
    FStartLength += record.size();
}
