// BiffWriter: builds a one-sheet Excel workbook (.xls) as BIFF records in memory and saves it in
// one piece.
//
// The file is BOF, DIMENSIONS, CODEPAGE, FONT 0 and XF 0, then the records in the order the caller
// writes them, then EOF. BOF and DIMENSIONS follow the selected version; every cell record has the
// BIFF2 cell layout (16-bit row and column, three attribute bytes) whatever the version. All
// numbers are little-endian. Texts are UTF-8 inside and written as Windows-1252 bytes; a character
// the code page lacks, and one of the five bytes it leaves undefined, is written as "?".
//
// The cell cursor counts rows 1 to 65535 and columns 1 to 256; every cell goes to the cursor, which
// then moves as MoveAfterEnter (a CursorMove) says.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

#include "base/enum_set.h"

namespace hofblick {

enum class BiffVersion : std::uint8_t { Biff2, Biff3, Biff4, Biff5 };
enum class BiffStatus : std::uint8_t { Invalid, Opened, Closed };
enum class CursorMove : std::uint8_t { None, Up, Down, Left, Right };
enum class CellBorder : std::uint8_t { Top, Bottom, Left, Right };
enum class CellAlignment : std::uint8_t { General, Left, Right, Center, Fill, MultiPlan };
enum class BoolErr : std::uint8_t { True, False, Null, Div0, Value, Ref, Name, Num, NA };
enum class PageMargin : std::uint8_t { Left, Right, Top, Bottom };

// A set of border sides.
using CellBorderSet = EnumSet<CellBorder>;

// A font for AddFont: name, size in points and style.
struct BiffFont {
    std::string Name = "Arial";
    int Size = 10;  // points; written in twentieths of a point
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// Values that WriteData writes: each kind picks its record.
struct BiffNull {};          // BOOLERR #NULL!
struct BiffErrorValue {};    // BOOLERR #N/A
struct BiffReference {};     // BOOLERR #VALUE!
struct BiffCurrency {        // NUMBER of Value / 10000
    std::int64_t Value = 0;  // the amount in ten-thousandths
};
using BiffDate = std::chrono::year_month_day;  // LABEL of its text "dd.mm.yyyy"
using BiffData = std::variant<std::monostate,  // BLANK
                              BiffNull, std::uint8_t, std::int16_t, std::int32_t,  // INTEGER
                              float, double, BiffCurrency,                         // NUMBER
                              BiffDate, std::string,                               // LABEL
                              bool, BiffErrorValue, BiffReference>;                // BOOLERR

// The name under which a worksheet is saved: an extension other than ".xls" (in any letter case)
// is replaced by ".XLS", and a name without extension gains it.
std::string WithXlsExtension(const std::string& name);

class BiffWriter {
  public:
    // Rows and columns the cursor may take.
    static constexpr int kMaxRows = 65535;
    static constexpr int kMaxColumns = 256;
    // At most this many fonts in a file, font 0 (written at the start) included.
    static constexpr int kMaxFonts = 4;

    // Starts the file: the stream holds the start records, the cursor stands in row 1, column 1.
    BiffWriter();

    // Starts the file anew: the stream is emptied and holds the start records again; the cursor
    // stays where it is. Fonts added before are gone.
    void NewFile();
    // Appends EOF and closes the file; records written afterwards are ignored. Closing a closed
    // file does nothing.
    void CloseFile();
    bool IsFileOpened() const { return status_ == BiffStatus::Opened; }

    // The file that SaveToFile writes. A name whose extension is not ".xls" (in any letter case)
    // gets the extension ".XLS" instead; a name without extension gains it.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);

    // Writes the whole stream to FileName in one piece, replacing an existing file only when all
    // bytes are written; throws ConversionError when that fails. The stream stays as it is.
    void SaveToFile() const;
    // Appends the bytes of the stream.
    void SaveToStream(std::string& out) const;
    void SaveToStream(std::ostream& out) const;
    const std::string& Bytes() const { return excelStream_; }

    // The cursor. A value of 0 or above the limit is ignored.
    std::uint16_t Row() const { return row_; }
    void SetRow(int value);
    std::uint16_t Column() const { return column_; }
    void SetColumn(int value);
    CursorMove MoveAfterEnter() const { return moveAfterEnter_; }
    void SetMoveAfterEnter(CursorMove value) { moveAfterEnter_ = value; }

    // The look of the following cells.
    std::uint8_t ActiveFont() const { return activeFont_; }
    // Taken only when it names font 0 or an added font.
    void SetActiveFont(int value);
    CellAlignment Alignment() const { return alignment_; }
    void SetAlignment(CellAlignment value) { alignment_ = value; }
    CellBorderSet Borders() const { return borders_; }
    void SetBorders(CellBorderSet value) { borders_ = value; }
    bool Shading() const { return shading_; }
    void SetShading(bool value) { shading_ = value; }
    bool Hidden() const { return hidden_; }
    void SetHidden(bool value) { hidden_ = value; }
    bool Locked() const { return locked_; }
    void SetLocked(bool value) { locked_ = value; }

    // The version of BOF and DIMENSIONS; a different one starts the file anew.
    BiffVersion BIFF() const { return biffVersion_; }
    void SetBIFF(BiffVersion value);

    // The writer's own version, "1.23".
    std::string Version() const;

    // Page header and footer (at most 255 characters are kept).
    void SetHeader(std::string_view value);
    void SetFooter(std::string_view value);

    // Cells. The overloads with row and column first set the cursor (an invalid value leaves it
    // where it was); a leading format index is accepted and ignored.
    void WriteLabel(std::string_view value);
    void WriteLabel(int row, int column, std::string_view value);
    void WriteLabel(int formatIndex, int row, int column, std::string_view value);

    void WriteBlank();
    void WriteBlank(int row, int column);
    void WriteBlank(int formatIndex, int row, int column);

    // An INTEGER cell for 0 to 65535 (the record's range); a NUMBER cell for any other value.
    void WriteInteger(std::int32_t value);
    void WriteInteger(int row, int column, std::int32_t value);
    void WriteInteger(int formatIndex, int row, int column, std::int32_t value);

    void WriteNumber(double value);
    void WriteNumber(int row, int column, double value);
    void WriteNumber(int formatIndex, int row, int column, double value);

    void WriteBoolean(bool value);
    void WriteBoolean(int row, int column, bool value);
    void WriteBoolean(int formatIndex, int row, int column, bool value);

    void WriteBoolErr(BoolErr value);
    void WriteBoolErr(int row, int column, BoolErr value);
    void WriteBoolErr(int formatIndex, int row, int column, BoolErr value);

    void WriteData(const BiffData& value);
    void WriteData(int row, int column, const BiffData& value);
    void WriteData(int formatIndex, int row, int column, const BiffData& value);

    // Sheet and page settings.
    void ProtectSheet(bool value);
    // Width in characters (0 to 255) of columns 1 to 256; anything else is ignored.
    void SetColumnWidth(int column, int width);
    void SetColumnWidth(int firstColumn, int lastColumn, int width);
    // Margins in inches.
    void SetMargin(PageMargin margin, double width);
    void SetLeftMargin(double width) { SetMargin(PageMargin::Left, width); }
    void SetRightMargin(double width) { SetMargin(PageMargin::Right, width); }
    void SetTopMargin(double width) { SetMargin(PageMargin::Top, width); }
    void SetBottomMargin(double width) { SetMargin(PageMargin::Bottom, width); }
    // Adds font 1, 2 or 3 (font 0 is written at the start); a further font is ignored.
    void AddFont(const BiffFont& value);
    // The current cell look as default of columns firstColumn to lastColumn (1 to 256). The record
    // goes right after the start records, before anything written so far.
    void SetColumnDefault(int firstColumn, int lastColumn);

  private:
    // Empties the stream and writes BOF, DIMENSIONS, CODEPAGE, FONT 0 and XF 0.
    void BeginFile();
    // Appends EOF.
    void EndFile();

    bool CanWrite() const { return status_ == BiffStatus::Opened; }
    void WriteRecordHeader();
    void AppendByte(std::uint8_t value);
    void AppendWord(std::uint16_t value);
    void AppendDouble(double value);
    // Sets `bytes` to the text bytes (at most 255 characters, Windows-1252, "?" for the five bytes
    // the code page leaves undefined) of a LABEL, HEADER or FOOTER.
    static void RecordText(std::string_view text, std::string& bytes);
    void WritePageText(std::uint16_t recordType, std::string_view value);
    // Record header, cell position (then the cursor moves) and attributes of a cell record.
    void BeginCell(std::uint16_t recordType, std::size_t payload);
    std::string CellAttributes() const;
    void MoveCursor();

    std::string excelStream_;
    std::string text_;  // the bytes of the label being written, kept for the next one
    BiffVersion biffVersion_ = BiffVersion::Biff5;
    BiffStatus status_ = BiffStatus::Invalid;
    std::uint16_t minSaveRecs_ = 0;
    std::uint16_t maxSaveRecs_ = kMaxRows;
    std::uint16_t minSaveCols_ = 0;
    std::uint16_t maxSaveCols_ = kMaxColumns;
    std::uint16_t recordType_ = 0;
    std::uint16_t dataLength_ = 0;
    std::string fileName_;
    std::uint16_t row_ = 1;
    std::uint16_t column_ = 1;
    std::uint8_t fontNumber_ = 0;  // fonts added after font 0 (0 to 3)
    std::uint8_t activeFont_ = 0;
    CursorMove moveAfterEnter_ = CursorMove::Right;
    bool shading_ = false;
    CellBorderSet borders_;
    CellAlignment alignment_ = CellAlignment::General;
    bool hidden_ = false;
    bool locked_ = true;
    std::int32_t version_ = 0x0117;
    std::size_t startLength_ = 0;  // bytes of the start records
};

}  // namespace hofblick
