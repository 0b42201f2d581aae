// TBiffWriter: builds a one-sheet Excel workbook (.xls) as BIFF records in memory and saves it in
// one piece.
//
// The file is BOF, DIMENSIONS, CODEPAGE, FONT 0 and XF 0, then the records in the order the caller
// writes them, then EOF. BOF and DIMENSIONS follow the selected version; every cell record has the
// BIFF2 cell layout (16-bit row and column, three attribute bytes) whatever the version. All
// numbers are little-endian. Texts are UTF-8 inside and written as Windows-1252 bytes.
//
// The cell cursor counts rows 1 to 65535 and columns 1 to 256; every cell goes to the cursor, which
// then moves as MoveAfterEnter says.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

enum TBiffVersion : std::uint8_t { bvBIFF2, bvBIFF3, bvBIFF4, bvBIFF5 };
enum TBiffStatus : std::uint8_t { esInvalid, esOpened, esClosed };
enum TMoveAfterEnter : std::uint8_t { maNone, maUp, maDown, maLeft, maRight };
enum TCellBorder : std::uint8_t { ebTop, ebBottom, ebLeft, ebRight };
enum TCellAlignment : std::uint8_t { eaGeneral, eaLeft, eaRight, eaCenter, eaFill, eaMultiPlan };
enum TBoolErr : std::uint8_t {
    beTRUE,
    beFALSE,
    beNULL,
    beDIV0,
    beVALUE,
    beREF,
    beNAME,
    beNUM,
    beNA,
};
enum TPageMargin : std::uint8_t { emLeft, emRight, emTop, emBottom };

// A set of border sides.
class TCellBorderSet {
  public:
    constexpr TCellBorderSet() = default;
    constexpr TCellBorderSet(std::initializer_list<TCellBorder> borders) {
        for (TCellBorder b : borders) Include(b);
    }
    constexpr void Include(TCellBorder b) { bits_ |= Bit(b); }
    constexpr void Exclude(TCellBorder b) { bits_ &= static_cast<std::uint8_t>(~Bit(b)); }
    constexpr bool Contains(TCellBorder b) const { return (bits_ & Bit(b)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TCellBorderSet, TCellBorderSet) = default;

  private:
    static constexpr std::uint8_t Bit(TCellBorder b) { return static_cast<std::uint8_t>(1u << b); }
    std::uint8_t bits_ = 0;
};

// A font for AddFont: name, size in points and style.
struct TBiffFont {
    std::string Name = "Arial";
    int Size = 10;  // points; written in twentieths of a point
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// Values that WriteData writes: each kind picks its record.
struct TBiffNull {};         // BOOLERR #NULL!
struct TBiffErrorValue {};   // BOOLERR #N/A
struct TBiffReference {};    // BOOLERR #VALUE!
struct TBiffCurrency {       // NUMBER of Value / 10000
    std::int64_t Value = 0;  // the amount in ten-thousandths
};
using TBiffDate = std::chrono::year_month_day;  // LABEL of its text "dd.mm.yyyy"
using TBiffData = std::variant<std::monostate,  // BLANK
                               TBiffNull, std::uint8_t, std::int16_t, std::int32_t,  // INTEGER
                               float, double, TBiffCurrency,                         // NUMBER
                               TBiffDate, std::string,                               // LABEL
                               bool, TBiffErrorValue, TBiffReference>;               // BOOLERR

// The name under which a worksheet is saved: an extension other than ".xls" (in any letter case)
// is replaced by ".XLS", and a name without extension gains it.
std::string WithXlsExtension(const std::string& name);

class TBiffWriter {
  public:
    // Rows and columns the cursor may take.
    static constexpr int kMaxRows = 65535;
    static constexpr int kMaxColumns = 256;
    // At most this many fonts in a file, font 0 (written at the start) included.
    static constexpr int kMaxFonts = 4;

    // Starts the file: the stream holds the start records, the cursor stands in row 1, column 1.
    TBiffWriter();

    // Starts the file anew: the stream is emptied and holds the start records again; the cursor
    // stays where it is. Fonts added before are gone.
    void NewFile();
    // Appends EOF and closes the file; records written afterwards are ignored. Closing a closed
    // file does nothing.
    void CloseFile();
    bool IsFileOpened() const { return FStatus == esOpened; }

    // The file that SaveToFile writes. A name whose extension is not ".xls" (in any letter case)
    // gets the extension ".XLS" instead; a name without extension gains it.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value);

    // Writes the whole stream to FileName in one piece, replacing an existing file only when all
    // bytes are written; throws ConversionError when that fails. The stream stays as it is.
    void SaveToFile() const;
    // Appends the bytes of the stream.
    void SaveToStream(std::string& out) const;
    void SaveToStream(std::ostream& out) const;
    const std::string& Bytes() const { return FExcelStream; }

    // The cursor. A value of 0 or above the limit is ignored.
    std::uint16_t Row() const { return FRow; }
    void SetRow(int value);
    std::uint16_t Column() const { return FColumn; }
    void SetColumn(int value);
    TMoveAfterEnter MoveAfterEnter() const { return FMoveAfterEnter; }
    void SetMoveAfterEnter(TMoveAfterEnter value) { FMoveAfterEnter = value; }

    // The look of the following cells.
    std::uint8_t ActiveFont() const { return FActiveFont; }
    // Taken only when it names font 0 or an added font.
    void SetActiveFont(int value);
    TCellAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TCellAlignment value) { FAlignment = value; }
    TCellBorderSet Borders() const { return FBorders; }
    void SetBorders(TCellBorderSet value) { FBorders = value; }
    bool Shading() const { return FShading; }
    void SetShading(bool value) { FShading = value; }
    bool Hidden() const { return FHidden; }
    void SetHidden(bool value) { FHidden = value; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }

    // The version of BOF and DIMENSIONS; a different one starts the file anew.
    TBiffVersion BIFF() const { return FBIFFVersion; }
    void SetBIFF(TBiffVersion value);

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

    void WriteBoolErr(TBoolErr value);
    void WriteBoolErr(int row, int column, TBoolErr value);
    void WriteBoolErr(int formatIndex, int row, int column, TBoolErr value);

    void WriteData(const TBiffData& value);
    void WriteData(int row, int column, const TBiffData& value);
    void WriteData(int formatIndex, int row, int column, const TBiffData& value);

    // Sheet and page settings.
    void ProtectSheet(bool value);
    // Width in characters (0 to 255) of columns 1 to 256; anything else is ignored.
    void SetColumnWidth(int column, int width);
    void SetColumnWidth(int firstColumn, int lastColumn, int width);
    // Margins in inches.
    void SetMargin(TPageMargin margin, double width);
    void SetLeftMargin(double width) { SetMargin(emLeft, width); }
    void SetRightMargin(double width) { SetMargin(emRight, width); }
    void SetTopMargin(double width) { SetMargin(emTop, width); }
    void SetBottomMargin(double width) { SetMargin(emBottom, width); }
    // Adds font 1, 2 or 3 (font 0 is written at the start); a further font is ignored.
    void AddFont(const TBiffFont& value);
    // The current cell look as default of columns firstColumn to lastColumn (1 to 256). The record
    // goes right after the start records, before anything written so far.
    void SetColumnDefault(int firstColumn, int lastColumn);

  private:
    // Empties the stream and writes BOF, DIMENSIONS, CODEPAGE, FONT 0 and XF 0.
    void BeginFile();
    // Appends EOF.
    void EndFile();

    bool CanWrite() const { return FStatus == esOpened; }
    void WriteRecordHeader();
    void AppendByte(std::uint8_t value);
    void AppendWord(std::uint16_t value);
    void AppendDouble(double value);
    // The text bytes (at most 255 characters, Windows-1252) of a LABEL, HEADER or FOOTER.
    static std::string RecordText(std::string_view text);
    void WritePageText(std::uint16_t recordType, std::string_view value);
    // Record header, cell position (then the cursor moves) and attributes of a cell record.
    void BeginCell(std::uint16_t recordType, std::size_t payload);
    void WriteCellPosition();
    void WriteCellAttributes();
    std::string CellAttributes() const;
    void MoveCursor();

    std::string FExcelStream;
    TBiffVersion FBIFFVersion = bvBIFF5;
    TBiffStatus FStatus = esInvalid;
    std::uint16_t FMinSaveRecs = 0;
    std::uint16_t FMaxSaveRecs = kMaxRows;
    std::uint16_t FMinSaveCols = 0;
    std::uint16_t FMaxSaveCols = kMaxColumns;
    std::uint16_t FRecordType = 0;
    std::uint16_t FDataLength = 0;
    std::string FFileName;
    std::uint16_t FRow = 1;
    std::uint16_t FColumn = 1;
    std::uint8_t FFontNumber = 0;  // fonts added after font 0 (0 to 3)
    std::uint8_t FActiveFont = 0;
    TMoveAfterEnter FMoveAfterEnter = maRight;
    bool FShading = false;
    TCellBorderSet FBorders;
    TCellAlignment FAlignment = eaGeneral;
    bool FHidden = false;
    bool FLocked = true;
    std::int32_t FVersion = 0x0117;
    std::size_t FStartLength = 0;  // bytes of the start records
};
