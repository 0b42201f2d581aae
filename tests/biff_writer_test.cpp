// The workbook writer: every record against its bytes, the cursor, the file name and saving.
#include "report/biff_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "tests/test_support.h"
#include "tests/xls_dump.h"

namespace hofblick {

namespace {

// Bytes from hex pairs separated by blanks ("04 00 0E").
std::string Hex(std::string_view pairs) {
    // Pairs are taken two characters at a time and blanks are skipped, so "04 00 0E" gives the
    // three bytes 4, 0 and 14. The zero byte survives because the result is a std::string with its
    // own length. A pair must not be split by a blank, and text that is no hex digit makes
    // std::stoi throw.
    std::string bytes;
    std::size_t i = 0;
    while (i < pairs.size()) {
        if (pairs[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(std::string(pairs.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// Failed comparisons are printed as hex text, because the raw records hold zero bytes and control
// characters that would be unreadable in a test log.
std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // Without the cast a signed char such as E4 would be negative, and the shift by 4 would
        // give a negative index into kDigits.
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out.push_back(' ');
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// CODEPAGE 1252, FONT 0 (Arial, 10 points) and XF 0, written after DIMENSIONS in every version.
const std::string kAddedStart =
    "42 00 02 00 E4 04 "
    "31 00 0A 00 C8 00 00 00 05 41 72 69 61 6C "
    "43 00 04 00 00 00 40 00";

// A record starts with its type and the length of its body, two bytes each with the low byte
// first. Here 09 08 is the type and 06 00 announces the six bytes that follow.
const std::string kBof5 = "09 08 06 00 00 02 10 00 00 00";
const std::string kDimensions5 = "00 02 0A 00 00 00 FF FF 00 00 00 01 00 00";
// BOF takes 10 bytes and DIMENSIONS 14, which makes 24. CODEPAGE with 6, FONT with 14 and XF with
// 8 add the other 28.
const std::size_t kStartLength5 = 24 + 28;

// The bytes after the start records.
std::string Written(const BiffWriter& w) {
    // The cut fits a Biff5 stream only, since the Biff2 start is 48 bytes long, not 52. Tests that
    // call this must therefore leave the version at its default.
    return w.Bytes().substr(kStartLength5);
}

// The size is checked as well as the bytes, because Written cuts at kStartLength5 and the record
// tests would compare shifted bytes if that constant were off.
TEST(BiffWriter, StartsWithBofDimensionsCodePageFontAndFormat) {
    BiffWriter w;
    EXPECT_EQ(ToHex(w.Bytes()), ToHex(Hex(kBof5 + " " + kDimensions5 + " " + kAddedStart)));
    EXPECT_EQ(w.Bytes().size(), kStartLength5);
    EXPECT_TRUE(w.IsFileOpened());
}

// Only BOF and DIMENSIONS differ between versions. Biff2 has shorter bodies for both, 4 and 8
// bytes in place of 6 and 10.
TEST(BiffWriter, StartRecordsPerVersion) {
    struct Case {
        BiffVersion version;
        std::string bof;
        std::string dimensions;
    };
    const Case cases[] = {
        {BiffVersion::Biff2, "09 00 04 00 00 02 10 00", "00 00 08 00 00 00 FF FF 00 00 00 01"},
        {BiffVersion::Biff3, "09 02 06 00 00 02 10 00 00 00",
         "00 02 0A 00 00 00 FF FF 00 00 00 01 00 00"},
        {BiffVersion::Biff4, "09 04 06 00 00 02 10 00 00 00",
         "00 02 0A 00 00 00 FF FF 00 00 00 01 00 00"},
        {BiffVersion::Biff5, kBof5, kDimensions5},
    };
    for (const Case& c : cases) {
        BiffWriter w;
        // Setting the version a writer already has changes nothing, so the Biff5 case has to go
        // through Biff2 to make the later call a real change. For the other cases Biff5 is the
        // initial version and this call has no effect.
        w.SetBIFF(c.version == BiffVersion::Biff5 ? BiffVersion::Biff2
                                                  : BiffVersion::Biff5);  // leave the version first
        // The label must be gone after the version changes. This shows that SetBIFF begins a new
        // stream and does not just replace the first records.
        w.WriteLabel("x");
        w.SetBIFF(c.version);
        EXPECT_EQ(w.BIFF(), c.version);
        EXPECT_EQ(ToHex(w.Bytes()), ToHex(Hex(c.bof + " " + c.dimensions + " " + kAddedStart)))
            << "version " << static_cast<int>(c.version);
    }
}

// The counterpart to the version change: naming the current version must not discard the label
// already written.
TEST(BiffWriter, SameVersionKeepsTheFile) {
    BiffWriter w;
    w.WriteLabel("x");
    const std::string before = w.Bytes();
    w.SetBIFF(BiffVersion::Biff5);
    EXPECT_EQ(w.Bytes(), before);
}

// The writer is first brought into a state that differs from a fresh one in its records, cursor,
// fonts and closed stream. NewFile must reset all of these but the cursor.
TEST(BiffWriter, NewFileGivesTheSameStartAgain) {
    const BiffWriter fresh;
    BiffWriter w;
    w.SetHeader("Kopf");
    w.WriteLabel(7, 3, "Text");
    w.AddFont(BiffFont{});
    // Font 1 can be chosen only because AddFont ran just before. The choice has to fall back to 0
    // in NewFile, as later cells would otherwise name a font the new stream lacks.
    w.SetActiveFont(1);
    // Closing first shows that NewFile opens the writer again, since a closed one takes no more
    // records.
    w.CloseFile();
    w.NewFile();
    EXPECT_EQ(ToHex(w.Bytes()), ToHex(fresh.Bytes()));
    EXPECT_TRUE(w.IsFileOpened());
    // The cursor stays where it was (the label moved it one column on).
    EXPECT_EQ(w.Row(), 7);
    EXPECT_EQ(w.Column(), 4);
    // The added font is gone with the old stream.
    EXPECT_EQ(w.ActiveFont(), 0);
}

// The piece is repeated as bytes, so a UTF-8 character of two or three bytes stays whole. A count
// of zero or less gives an empty string.
std::string Repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.append(piece);
    return out;
}

// Each case runs on a fresh writer, so its cell goes to row 1, column 1 unless the call names
// another place, and no setting carries over from the case before.
TEST(BiffWriter, Records) {
    struct Case {
        const char* name;
        std::function<void(BiffWriter&)> write;
        // An empty string here means that the call must leave the stream as it was, which is how
        // the cases with invalid arguments are checked.
        std::string expected;  // bytes after the start records
    };
    // Row and column are stored counting from 0, two bytes each, followed by three attribute
    // bytes. The 40 is the locked bit, which is on by default. These 7 bytes begin the body of a
    // cell record, so the label "Inhalt" has length 7 + 1 + 6 = 14, or 0E.
    const std::string cell = "00 00 00 00 40 00 00";  // A1, default attributes
    // Text is converted from UTF-8 to code page 1252 before it is cut to 255 characters, the most
    // its length byte can hold: 300 umlauts are 600 bytes going in and 255 bytes E4 coming out. A
    // character without a place in the code page becomes 3F, a question mark. Integers from 0 to
    // 65535 fit the two-byte record; -1 and 65536 are written as an eight-byte number instead.
    // Currency counts ten-thousandths, so 12345 is written as 1.2345.
    const Case cases[] = {
        {"label Inhalt", [](BiffWriter& w) { w.WriteLabel("Inhalt"); },
         Hex("04 00 0E 00 00 00 00 00 40 00 00 06 49 6E 68 61 6C 74")},
        {"label at row 3, column 2", [](BiffWriter& w) { w.WriteLabel(3, 2, "x"); },
         Hex("04 00 09 00 02 00 01 00 40 00 00 01 78")},
        {"label with format index", [](BiffWriter& w) { w.WriteLabel(99, 3, 2, "x"); },
         Hex("04 00 09 00 02 00 01 00 40 00 00 01 78")},
        {"empty label", [](BiffWriter& w) { w.WriteLabel(""); },
         Hex("04 00 08 00 " + cell + " 00")},
        {"umlaut, euro, sharp s", [](BiffWriter& w) { w.WriteLabel("ä€ß"); },
         Hex("04 00 0B 00 " + cell + " 03 E4 80 DF")},
        {"character outside the code page", [](BiffWriter& w) { w.WriteLabel("Ωx"); },
         Hex("04 00 0A 00 " + cell + " 02 3F 78")},
        {"bytes the code page leaves undefined",
         [](BiffWriter& w) { w.WriteLabel("\u0081a\u008D\u008F\u0090\u009D"); },
         Hex("04 00 0E 00 " + cell + " 06 3F 61 3F 3F 3F 3F")},
        {"label of 255 characters", [](BiffWriter& w) { w.WriteLabel(std::string(255, 'a')); },
         Hex("04 00 07 01 " + cell + " FF") + std::string(255, 'a')},
        {"label of 300 characters",
         [](BiffWriter& w) { w.WriteLabel(std::string(255, 'a') + std::string(45, 'b')); },
         Hex("04 00 07 01 " + cell + " FF") + std::string(255, 'a')},
        {"label of 300 umlauts", [](BiffWriter& w) { w.WriteLabel(Repeat("ä", 300)); },
         Hex("04 00 07 01 " + cell + " FF") + std::string(255, '\xE4')},
        {"header", [](BiffWriter& w) { w.SetHeader("Kopf ä"); },
         Hex("14 00 07 00 06 4B 6F 70 66 20 E4")},
        {"empty header", [](BiffWriter& w) { w.SetHeader(""); }, Hex("14 00 01 00 00")},
        {"header of 300 characters", [](BiffWriter& w) { w.SetHeader(Repeat("€", 300)); },
         Hex("14 00 00 01 FF") + std::string(255, '\x80')},
        {"footer", [](BiffWriter& w) { w.SetFooter("Fuß"); }, Hex("15 00 04 00 03 46 75 DF")},
        {"blank", [](BiffWriter& w) { w.WriteBlank(); }, Hex("01 00 07 00 " + cell)},
        {"blank at row 2, column 5", [](BiffWriter& w) { w.WriteBlank(1, 2, 5); },
         Hex("01 00 07 00 01 00 04 00 40 00 00")},
        {"integer", [](BiffWriter& w) { w.WriteInteger(258); },
         Hex("02 00 09 00 " + cell + " 02 01")},
        {"integer 65535", [](BiffWriter& w) { w.WriteInteger(2, 1, 65535); },
         Hex("02 00 09 00 01 00 00 00 40 00 00 FF FF")},
        {"negative integer as number", [](BiffWriter& w) { w.WriteInteger(-1); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 F0 BF")},
        {"integer 65536 as number", [](BiffWriter& w) { w.WriteInteger(0, 1, 1, 65536); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 F0 40")},
        {"number", [](BiffWriter& w) { w.WriteNumber(1.5); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 F8 3F")},
        {"number at row 1, column 3", [](BiffWriter& w) { w.WriteNumber(5, 1, 3, -2.0); },
         Hex("03 00 0F 00 00 00 02 00 40 00 00 00 00 00 00 00 00 00 C0")},
        {"Boolean true", [](BiffWriter& w) { w.WriteBoolean(true); },
         Hex("05 00 09 00 " + cell + " 01 00")},
        {"Boolean false", [](BiffWriter& w) { w.WriteBoolean(1, 1, false); },
         Hex("05 00 09 00 " + cell + " 00 00")},
        {"BoolErr::True", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::True); },
         Hex("05 00 09 00 " + cell + " 01 00")},
        {"BoolErr::False", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::False); },
         Hex("05 00 09 00 " + cell + " 00 00")},
        {"BoolErr::Null", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::Null); },
         Hex("05 00 09 00 " + cell + " 00 01")},
        {"BoolErr::Div0", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::Div0); },
         Hex("05 00 09 00 " + cell + " 07 01")},
        {"BoolErr::Value", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::Value); },
         Hex("05 00 09 00 " + cell + " 0F 01")},
        {"BoolErr::Ref", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::Ref); },
         Hex("05 00 09 00 " + cell + " 17 01")},
        {"BoolErr::Name", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::Name); },
         Hex("05 00 09 00 " + cell + " 1D 01")},
        {"BoolErr::Num", [](BiffWriter& w) { w.WriteBoolErr(BoolErr::Num); },
         Hex("05 00 09 00 " + cell + " 24 01")},
        {"BoolErr::NA at row 2, column 1",
         [](BiffWriter& w) { w.WriteBoolErr(3, 2, 1, BoolErr::NA); },
         Hex("05 00 09 00 01 00 00 00 40 00 00 2A 01")},
        {"data: empty", [](BiffWriter& w) { w.WriteData(std::monostate{}); },
         Hex("01 00 07 00 " + cell)},
        {"data: null", [](BiffWriter& w) { w.WriteData(BiffNull{}); },
         Hex("05 00 09 00 " + cell + " 00 01")},
        {"data: byte", [](BiffWriter& w) { w.WriteData(std::uint8_t{7}); },
         Hex("02 00 09 00 " + cell + " 07 00")},
        {"data: 16-bit", [](BiffWriter& w) { w.WriteData(std::int16_t{-2}); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 00 C0")},
        {"data: 32-bit", [](BiffWriter& w) { w.WriteData(std::int32_t{300}); },
         Hex("02 00 09 00 " + cell + " 2C 01")},
        {"data: single", [](BiffWriter& w) { w.WriteData(0.5f); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 E0 3F")},
        {"data: double", [](BiffWriter& w) { w.WriteData(2.5); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 04 40")},
        {"data: currency", [](BiffWriter& w) { w.WriteData(BiffCurrency{12345}); },
         Hex("03 00 0F 00 " + cell + " 8D 97 6E 12 83 C0 F3 3F")},
        {"data: date",
         [](BiffWriter& w) {
             // A date is stored as text, not as a number: the expected record is a label with the
             // ten characters 05.03.2024, and its length is 7 + 1 + 10 = 18, or 12 in hex.
             w.WriteData(
                 BiffDate{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}});
         },
         Hex("04 00 12 00 " + cell + " 0A 30 35 2E 30 33 2E 32 30 32 34")},
        {"data: string", [](BiffWriter& w) { w.WriteData(2, 1, std::string("ä")); },
         Hex("04 00 09 00 01 00 00 00 40 00 00 01 E4")},
        {"data: Boolean", [](BiffWriter& w) { w.WriteData(0, 1, 1, true); },
         Hex("05 00 09 00 " + cell + " 01 00")},
        {"data: error", [](BiffWriter& w) { w.WriteData(BiffErrorValue{}); },
         Hex("05 00 09 00 " + cell + " 2A 01")},
        {"data: reference", [](BiffWriter& w) { w.WriteData(BiffReference{}); },
         Hex("05 00 09 00 " + cell + " 0F 01")},
        {"protect", [](BiffWriter& w) { w.ProtectSheet(true); }, Hex("12 00 02 00 01 00")},
        {"unprotect", [](BiffWriter& w) { w.ProtectSheet(false); }, Hex("12 00 02 00 00 00")},
        {"column width", [](BiffWriter& w) { w.SetColumnWidth(3, 12); },
         Hex("24 00 04 00 02 02 00 0C")},
        {"width of columns 2 to 256", [](BiffWriter& w) { w.SetColumnWidth(2, 256, 255); },
         Hex("24 00 04 00 01 FF 00 FF")},
        {"invalid column widths",
         [](BiffWriter& w) {
             // Columns run from 1 to 256, so 0 and 257 are refused, and so is a range whose first
             // column lies behind its last.
             w.SetColumnWidth(0, 5);
             w.SetColumnWidth(257, 5);
             w.SetColumnWidth(4, 3, 5);
             // With two arguments the second is the width, not a last column. The width is stored
             // in one byte, so 256 and -1 are refused while 255 is still accepted in the case
             // above.
             w.SetColumnWidth(2, 256);
             w.SetColumnWidth(2, -1);
         },
         ""},
        {"left margin", [](BiffWriter& w) { w.SetLeftMargin(0.75); },
         Hex("26 00 08 00 00 00 00 00 00 00 E8 3F")},
        {"right margin", [](BiffWriter& w) { w.SetRightMargin(0.75); },
         Hex("27 00 08 00 00 00 00 00 00 00 E8 3F")},
        {"top margin", [](BiffWriter& w) { w.SetTopMargin(1.5); },
         Hex("28 00 08 00 00 00 00 00 00 00 F8 3F")},
        {"bottom margin", [](BiffWriter& w) { w.SetMargin(PageMargin::Bottom, 2.5); },
         Hex("29 00 08 00 00 00 00 00 00 00 04 40")},
        {"font",
         [](BiffWriter& w) {
             // The height is stored in twentieths of a point: 12 points are 240, or F0 00. The
             // first two flags set the bits 1 and 2, which gives 03, and the name follows its
             // length byte 0B.
             w.AddFont({"Courier New", 12, true, true, false, false});
         },
         Hex("31 00 10 00 F0 00 03 00 0B 43 6F 75 72 69 65 72 20 4E 65 77")},
        {"underlined struck-out font",
         [](BiffWriter& w) {
             // The last two flags set the bits 4 and 8, together 0C. The name counts characters of
             // the code page, so "Für" has length 3 although it takes four bytes in UTF-8.
             w.AddFont({"Für", 8, false, false, true, true});
         },
         Hex("31 00 08 00 A0 00 0C 00 03 46 FC 72")},
        {"fourth added font is ignored",
         [](BiffWriter& w) {
             // The start records already hold font 0, so three more fill the four numbers that the
             // two font bits of a cell can name. The fourth call must write nothing, which leaves
             // three records.
             for (int i = 0; i < 4; ++i) w.AddFont({"A", 10, false, false, false, false});
         },
         Repeat(Hex("31 00 06 00 C8 00 00 00 01 41"), 3)},
        {"column default before the cells written so far",
         [](BiffWriter& w) {
             // The label is written first on purpose: the column record has to be inserted ahead
             // of it, not appended.
             w.WriteLabel("x");
             // The first column is stored counting from 0 and the end as one past the last, so
             // columns 2 to 3 become 01 00 and 03 00. Three attribute bytes follow for each of the
             // two columns, which makes the length 4 + 2 * 3 = 10.
             w.SetColumnDefault(2, 3);
         },
         Hex("20 00 0A 00 01 00 03 00 40 00 00 40 00 00 "
             "04 00 09 00 00 00 00 00 40 00 00 01 78")},
        {"column default of all columns, shaded",
         [](BiffWriter& w) {
             // Shading is set before the column default because the record takes over the current
             // attributes, here 40 00 80 for each column. With 256 columns the length is 4 + 768 =
             // 772, or 04 03 with the low byte first.
             w.SetShading(true);
             w.SetColumnDefault(1, 256);
         },
         Hex("20 00 04 03 00 00 00 01") + Repeat(Hex("40 00 80"), 256)},
        {"invalid column defaults",
         [](BiffWriter& w) {
             // Column 0, a range in reverse order and a last column of 257 are each refused as a
             // whole. No part of a range is written.
             w.SetColumnDefault(0, 3);
             w.SetColumnDefault(3, 2);
             w.SetColumnDefault(1, 257);
         },
         ""},
        {"close", [](BiffWriter& w) { w.CloseFile(); }, Hex("0A 00 00 00")},
        {"close twice, then write",
         [](BiffWriter& w) {
             // The end record is written once; the second close adds nothing.
             w.CloseFile();
             w.CloseFile();
             // Once closed, the writer ignores further records without raising an error.
             // SetColumnDefault is among the calls because it inserts into the stream and does not
             // append, so it needs the same check.
             w.WriteLabel("x");
             w.WriteNumber(1.0);
             w.SetHeader("x");
             w.AddFont(BiffFont{});
             w.ProtectSheet(true);
             w.SetColumnDefault(1, 2);
         },
         Hex("0A 00 00 00")},
    };
    for (const Case& c : cases) {
        BiffWriter w;
        c.write(w);
        // Cases share one assertion, so the name in the message is what tells which of them
        // failed.
        EXPECT_EQ(ToHex(Written(w)), ToHex(c.expected)) << c.name;
    }
}

TEST(BiffWriter, CursorMovesAfterEachCell) {
    struct Case {
        CursorMove move;
        int row, column;          // where the cell is written
        int nextRow, nextColumn;  // where the cursor stands then
    };
    // Leaving the sheet at one edge continues at the opposite edge of the neighbouring row or
    // column: down from row 65535 of column 5 goes to row 1 of column 6, and left from column 1 of
    // row 5 goes to column 256 of row 4. Where no neighbour is left, at the first or last cell,
    // the cursor stays.
    const Case cases[] = {
        {CursorMove::None, 5, 5, 5, 5},
        {CursorMove::Up, 5, 5, 4, 5},
        {CursorMove::Up, 1, 5, 65535, 4},
        {CursorMove::Up, 1, 1, 1, 1},
        {CursorMove::Down, 5, 5, 6, 5},
        {CursorMove::Down, 65535, 5, 1, 6},
        {CursorMove::Down, 65535, 256, 65535, 256},
        {CursorMove::Left, 5, 5, 5, 4},
        {CursorMove::Left, 5, 1, 4, 256},
        {CursorMove::Left, 1, 1, 1, 1},
        {CursorMove::Right, 5, 5, 5, 6},
        {CursorMove::Right, 5, 256, 6, 1},
        {CursorMove::Right, 65535, 256, 65535, 256},
    };
    for (const Case& c : cases) {
        BiffWriter w;
        w.SetMoveAfterEnter(c.move);
        w.WriteLabel(c.row, c.column, "x");
        // The record must carry the place where the cell was written, not the one the cursor moves
        // to. Both numbers count from 0 with the low byte first, so row 65535 becomes 65534, or FE
        // FF, and column 256 becomes 255, or FF 00.
        const std::string expected = Hex("04 00 09 00") + static_cast<char>((c.row - 1) & 0xFF) +
                                     static_cast<char>((c.row - 1) >> 8) +
                                     static_cast<char>((c.column - 1) & 0xFF) +
                                     static_cast<char>((c.column - 1) >> 8) + Hex("40 00 00 01 78");
        EXPECT_EQ(ToHex(Written(w)), ToHex(expected))
            << "move " << static_cast<int>(c.move) << " at " << c.row << "/" << c.column;
        EXPECT_EQ(w.Row(), c.nextRow)
            << "move " << static_cast<int>(c.move) << " at " << c.row << "/" << c.column;
        EXPECT_EQ(w.Column(), c.nextColumn)
            << "move " << static_cast<int>(c.move) << " at " << c.row << "/" << c.column;
    }
}

TEST(BiffWriter, InvalidRowOrColumnIsIgnored) {
    struct Case {
        int row, column;  // set after the cursor stood at row 3, column 4
        int expectedRow, expectedColumn;
    };
    // Row and column are judged separately: 70000/1 keeps row 3 but takes column 1, while 0/257
    // keeps both. The limits 65535 and 256 are themselves valid.
    const Case cases[] = {
        {0, 4, 3, 4},     {-1, 4, 3, 4},  {65536, 4, 3, 4}, {65535, 4, 65535, 4},
        {1, 4, 1, 4},     {3, 0, 3, 4},   {3, 257, 3, 4},   {3, -5, 3, 4},
        {3, 256, 3, 256}, {0, 257, 3, 4}, {70000, 1, 3, 1},
    };
    for (const Case& c : cases) {
        BiffWriter w;
        w.SetRow(3);
        w.SetColumn(4);
        w.SetRow(c.row);
        w.SetColumn(c.column);
        EXPECT_EQ(w.Row(), c.expectedRow) << c.row << "/" << c.column;
        EXPECT_EQ(w.Column(), c.expectedColumn) << c.row << "/" << c.column;

        // A cell given that place goes to where the cursor stands.
        BiffWriter v;
        v.SetMoveAfterEnter(CursorMove::None);
        v.SetRow(3);
        v.SetColumn(4);
        // An invalid row or column does not suppress the cell. The part that is refused is
        // replaced by the cursor's own position, and the label is still written.
        v.WriteLabel(c.row, c.column, "");
        const std::string written = Written(v);
        // An empty label has 4 header bytes, 7 cell bytes and a length byte of 0. The check must
        // stop the test on failure, because the bytes are indexed below.
        ASSERT_EQ(written.size(), 12u);
        // Bytes 4 and 5 hold the row. The casts keep a byte such as FE from being extended with
        // its sign, which would spoil the combined number for row 65535.
        EXPECT_EQ(static_cast<unsigned char>(written[4]) | static_cast<unsigned char>(written[5])
                                                               << 8,
                  c.expectedRow - 1);
        EXPECT_EQ(static_cast<unsigned char>(written[6]) | static_cast<unsigned char>(written[7])
                                                               << 8,
                  c.expectedColumn - 1);
    }
}

TEST(BiffWriter, FileNameGetsTheXlsExtension) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // Everything from the last dot of the file name is replaced by .XLS, so "b.tar.gz" becomes
    // "b.tar.XLS". An extension that already reads xls keeps its spelling, whatever the case of
    // its letters. A dot in a directory name does not count, and an empty name stays empty.
    const Case cases[] = {
        {"report.txt", "report.XLS"},
        {"report.Xls", "report.Xls"},
        {"report.xls", "report.xls"},
        {"report.XLS", "report.XLS"},
        {"report", "report.XLS"},
        {"report.", "report.XLS"},
        {"dir.d/report", "dir.d/report.XLS"},
        {"/tmp/a/b.tar.gz", "/tmp/a/b.tar.XLS"},
        {"report.xlsx", "report.XLS"},
        {"", ""},
    };
    for (const Case& c : cases) {
        BiffWriter w;
        w.SetFileName(c.given);
        EXPECT_EQ(w.FileName(), c.stored) << c.given;
    }
}

TEST(BiffWriter, CellAttributeBits) {
    struct Case {
        const char* name;
        std::function<void(BiffWriter&)> set;
        std::string attributes;
    };
    // The fonts have to be added before one is made active, because SetActiveFont ignores a number
    // that has no font yet.
    const auto fonts = [](BiffWriter& w, int count) {
        for (int i = 0; i < count; ++i) w.AddFont(BiffFont{});
    };
    // The first byte holds hidden as 80 and locked as 40, and the second holds the font number in
    // its two upper bits. The third holds the alignment in its lower three bits, then left 08,
    // right 10, top 20, bottom 40 and shading 80.
    const Case cases[] = {
        {"defaults", [](BiffWriter&) {}, "40 00 00"},
        {"hidden", [](BiffWriter& w) { w.SetHidden(true); }, "C0 00 00"},
        {"not locked", [](BiffWriter& w) { w.SetLocked(false); }, "00 00 00"},
        {"hidden, not locked",
         [](BiffWriter& w) {
             w.SetHidden(true);
             w.SetLocked(false);
         },
         "80 00 00"},
        {"border top", [](BiffWriter& w) { w.SetBorders({CellBorder::Top}); }, "40 00 20"},
        {"border bottom", [](BiffWriter& w) { w.SetBorders({CellBorder::Bottom}); }, "40 00 40"},
        {"border left", [](BiffWriter& w) { w.SetBorders({CellBorder::Left}); }, "40 00 08"},
        {"border right", [](BiffWriter& w) { w.SetBorders({CellBorder::Right}); }, "40 00 10"},
        {"all borders",
         [](BiffWriter& w) {
             // The four border bits add up to 78: 20 + 40 + 08 + 10.
             w.SetBorders(
                 {CellBorder::Top, CellBorder::Bottom, CellBorder::Left, CellBorder::Right});
         },
         "40 00 78"},
        {"shaded", [](BiffWriter& w) { w.SetShading(true); }, "40 00 80"},
        {"align left", [](BiffWriter& w) { w.SetAlignment(CellAlignment::Left); }, "40 00 01"},
        {"align right", [](BiffWriter& w) { w.SetAlignment(CellAlignment::Right); }, "40 00 03"},
        {"align center", [](BiffWriter& w) { w.SetAlignment(CellAlignment::Center); }, "40 00 02"},
        {"align fill", [](BiffWriter& w) { w.SetAlignment(CellAlignment::Fill); }, "40 00 04"},
        {"align MultiPlan", [](BiffWriter& w) { w.SetAlignment(CellAlignment::MultiPlan); },
         "40 00 07"},
        {"font 1",
         [&](BiffWriter& w) {
             fonts(w, 1);
             w.SetActiveFont(1);
         },
         "40 40 00"},
        {"font 2",
         [&](BiffWriter& w) {
             fonts(w, 2);
             w.SetActiveFont(2);
         },
         "40 80 00"},
        {"font 3",
         [&](BiffWriter& w) {
             fonts(w, 3);
             w.SetActiveFont(3);
         },
         "40 C0 00"},
        {"everything",
         [&](BiffWriter& w) {
             // Hidden and the default lock make C0, and font 2 makes 80. Center 02, left 08,
             // bottom 40 and shading 80 add up to CA, so no setting may overwrite the bits of
             // another.
             fonts(w, 2);
             w.SetActiveFont(2);
             w.SetHidden(true);
             w.SetAlignment(CellAlignment::Center);
             w.SetBorders({CellBorder::Left, CellBorder::Bottom});
             w.SetShading(true);
         },
         "C0 80 CA"},
    };
    for (const Case& c : cases) {
        BiffWriter w;
        c.set(w);
        // The length is taken after the settings are made, because added fonts put records of
        // their own into the stream.
        const std::size_t before = w.Bytes().size();
        w.WriteBlank();
        // Skipping 8 bytes passes the record header, row and column. A blank cell has no value, so
        // exactly the three attribute bytes remain.
        EXPECT_EQ(ToHex(w.Bytes().substr(before + 8)), c.attributes) << c.name;
    }
}

TEST(BiffWriter, ActiveFontNamesFontZeroOrAnAddedFont) {
    BiffWriter w;
    EXPECT_EQ(w.ActiveFont(), 0);
    w.SetActiveFont(1);  // no font added yet
    EXPECT_EQ(w.ActiveFont(), 0);
    w.AddFont(BiffFont{});
    // Only font 1 exists at this point. A number without a font leaves the earlier choice in place
    // and does not fall back to the nearest valid one.
    w.SetActiveFont(2);
    EXPECT_EQ(w.ActiveFont(), 0);
    w.SetActiveFont(1);
    EXPECT_EQ(w.ActiveFont(), 1);
    w.AddFont(BiffFont{});
    w.AddFont(BiffFont{});
    w.AddFont(BiffFont{});  // a fifth font in the file: ignored
    // The last AddFont was ignored, so it gave out no number 4 either, and font 1 stays active.
    w.SetActiveFont(4);
    EXPECT_EQ(w.ActiveFont(), 1);
    w.SetActiveFont(3);
    EXPECT_EQ(w.ActiveFont(), 3);
    w.SetActiveFont(-1);
    EXPECT_EQ(w.ActiveFont(), 3);
    // Font 0 comes with the start records and can be chosen without any AddFont.
    w.SetActiveFont(0);
    EXPECT_EQ(w.ActiveFont(), 0);
}

// The other tests rely on these values: Biff5 for the length of the start records, row 1 and
// column 1 for the first cell, the move to the right between cells, and the lock for the attribute
// byte 40.
TEST(BiffWriter, InitialProperties) {
    const BiffWriter w;
    EXPECT_EQ(w.Version(), "1.23");
    EXPECT_EQ(w.BIFF(), BiffVersion::Biff5);
    EXPECT_EQ(w.Row(), 1);
    EXPECT_EQ(w.Column(), 1);
    EXPECT_EQ(w.MoveAfterEnter(), CursorMove::Right);
    EXPECT_EQ(w.ActiveFont(), 0);
    EXPECT_EQ(w.Alignment(), CellAlignment::General);
    EXPECT_TRUE(w.Borders().Empty());
    EXPECT_FALSE(w.Shading());
    EXPECT_FALSE(w.Hidden());
    EXPECT_TRUE(w.Locked());
    EXPECT_EQ(w.FileName(), "");
}

TEST(BiffWriter, SavesTheStreamInOnePiece) {
    TempDir dir;
    BiffWriter w;
    w.SetFileName(dir.File("mappe.txt"));
    w.WriteLabel("Inhalt");
    w.CloseFile();
    const std::string bytes = w.Bytes();
    // The old file sits under the name SetFileName makes of "mappe.txt". Saving has to replace its
    // contents completely, and nothing may appear under the name as it was given.
    WriteBytes(dir.File("mappe.XLS"), "old contents");
    w.SaveToFile();
    EXPECT_EQ(ReadBytes(dir.File("mappe.XLS")), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir.File("mappe.txt")));
    EXPECT_EQ(w.Bytes(), bytes);  // the stream stays

    // Saving to a string appends to what is there, so the prefix must still stand before the
    // stream.
    std::string appended = "pre";
    w.SaveToStream(appended);
    EXPECT_EQ(appended, "pre" + bytes);
    std::ostringstream out;
    w.SaveToStream(out);
    EXPECT_EQ(out.str(), bytes);
}

TEST(BiffWriter, SaveFailureRaisesAndKeepsTheStream) {
    TempDir dir;
    BiffWriter w;
    // The directory "fehlt" is not created, so the file cannot be opened for writing. The
    // extension is already xls, which keeps the name in the message equal to the one given here.
    w.SetFileName(dir.File("fehlt/mappe.xls"));
    w.WriteLabel("x");
    const std::string bytes = w.Bytes();
    try {
        w.SaveToFile();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix. The rest of the message is left open.
        EXPECT_EQ(
            std::string(e.what()).rfind(
                "Datei \"" + dir.File("fehlt/mappe.xls") + "\" kann nicht erstellt werden. ", 0),
            0u)
            << e.what();
    }
    // A failed save must not cost the records, so that the same writer can still be saved
    // elsewhere.
    EXPECT_EQ(w.Bytes(), bytes);
}

// Every cell kind as an independent reader sees it.
TEST(BiffWriter, ReaderSeesEveryCellKind) {
    TempDir dir;
    BiffWriter w;
    w.SetFileName(dir.File("zellen.xls"));
    w.SetHeader("Kopf");
    w.SetColumnWidth(1, 20);
    w.SetLeftMargin(1.0);
    w.AddFont({"Courier New", 12, true, false, false, false});
    w.SetActiveFont(1);
    // No place is given for this cell or the six after it, so they fill row 1 from column 1 to 7
    // as the cursor moves right.
    w.WriteLabel("Größe €");
    w.WriteInteger(258);
    w.WriteInteger(-3);
    w.WriteNumber(1.5);
    w.WriteBoolean(true);
    w.WriteBoolErr(BoolErr::Div0);
    w.WriteBlank();
    // The row and column given here start the second row, and the next cell follows in column 2.
    // The value 70000 is too large for the integer record and is written as a number.
    w.WriteLabel(2, 1, "");
    w.WriteData(std::int32_t{70000});
    w.CloseFile();
    w.SaveToFile();

    std::vector<XlsCell> cells;
    ASSERT_XLS_CELLS_READ(dir.File("zellen.xls"), cells);
    // Integers and numbers both come back as decimal text, and the error as its code 7. The blank
    // in column 7 of row 1 yields no entry, whereas the empty label in row 2 does.
    const std::vector<XlsCell> expected = {
        {1, 1, "Größe €"}, {1, 2, "258.0"}, {1, 3, "-3.0"}, {1, 4, "1.5"},
        {1, 5, "1"},       {1, 6, "7"},     {2, 1, ""},     {2, 2, "70000.0"},
    };
    EXPECT_TRUE(SameCells(cells, expected));
}

}  // namespace

}  // namespace hofblick
