// The workbook writer: every record against its bytes, the cursor, the file name and saving.
#include "report/biff_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "adis/conversion_error.h"
#include "tests/test_support.h"
#include "tests/xls_dump.h"

namespace {

// Bytes from hex pairs separated by blanks ("04 00 0E").
std::string Hex(std::string_view pairs) {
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

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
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

const std::string kBof5 = "09 08 06 00 00 02 10 00 00 00";
const std::string kDimensions5 = "00 02 0A 00 00 00 FF FF 00 00 00 01 00 00";
const std::size_t kStartLength5 = 24 + 28;

// The bytes after the start records.
std::string Written(const TBiffWriter& w) {
    return w.Bytes().substr(kStartLength5);
}

TEST(BiffWriter, StartsWithBofDimensionsCodePageFontAndFormat) {
    TBiffWriter w;
    EXPECT_EQ(ToHex(w.Bytes()), ToHex(Hex(kBof5 + " " + kDimensions5 + " " + kAddedStart)));
    EXPECT_EQ(w.Bytes().size(), kStartLength5);
    EXPECT_TRUE(w.IsFileOpened());
}

TEST(BiffWriter, StartRecordsPerVersion) {
    struct Case {
        TBiffVersion version;
        std::string bof;
        std::string dimensions;
    };
    const Case cases[] = {
        {bvBIFF2, "09 00 04 00 00 02 10 00", "00 00 08 00 00 00 FF FF 00 00 00 01"},
        {bvBIFF3, "09 02 06 00 00 02 10 00 00 00", "00 02 0A 00 00 00 FF FF 00 00 00 01 00 00"},
        {bvBIFF4, "09 04 06 00 00 02 10 00 00 00", "00 02 0A 00 00 00 FF FF 00 00 00 01 00 00"},
        {bvBIFF5, kBof5, kDimensions5},
    };
    for (const Case& c : cases) {
        TBiffWriter w;
        w.SetBIFF(c.version == bvBIFF5 ? bvBIFF2 : bvBIFF5);  // leave the version first
        w.WriteLabel("x");
        w.SetBIFF(c.version);
        EXPECT_EQ(w.BIFF(), c.version);
        EXPECT_EQ(ToHex(w.Bytes()), ToHex(Hex(c.bof + " " + c.dimensions + " " + kAddedStart)))
            << "version " << static_cast<int>(c.version);
    }
}

TEST(BiffWriter, SameVersionKeepsTheFile) {
    TBiffWriter w;
    w.WriteLabel("x");
    const std::string before = w.Bytes();
    w.SetBIFF(bvBIFF5);
    EXPECT_EQ(w.Bytes(), before);
}

TEST(BiffWriter, NewFileGivesTheSameStartAgain) {
    const TBiffWriter fresh;
    TBiffWriter w;
    w.SetHeader("Kopf");
    w.WriteLabel(7, 3, "Text");
    w.AddFont(TBiffFont{});
    w.SetActiveFont(1);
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

std::string Repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.append(piece);
    return out;
}

TEST(BiffWriter, Records) {
    struct Case {
        const char* name;
        std::function<void(TBiffWriter&)> write;
        std::string expected;  // bytes after the start records
    };
    const std::string cell = "00 00 00 00 40 00 00";  // A1, default attributes
    const Case cases[] = {
        {"label Inhalt", [](TBiffWriter& w) { w.WriteLabel("Inhalt"); },
         Hex("04 00 0E 00 00 00 00 00 40 00 00 06 49 6E 68 61 6C 74")},
        {"label at row 3, column 2", [](TBiffWriter& w) { w.WriteLabel(3, 2, "x"); },
         Hex("04 00 09 00 02 00 01 00 40 00 00 01 78")},
        {"label with format index", [](TBiffWriter& w) { w.WriteLabel(99, 3, 2, "x"); },
         Hex("04 00 09 00 02 00 01 00 40 00 00 01 78")},
        {"empty label", [](TBiffWriter& w) { w.WriteLabel(""); },
         Hex("04 00 08 00 " + cell + " 00")},
        {"umlaut, euro, sharp s", [](TBiffWriter& w) { w.WriteLabel("ä€ß"); },
         Hex("04 00 0B 00 " + cell + " 03 E4 80 DF")},
        {"character outside the code page", [](TBiffWriter& w) { w.WriteLabel("Ωx"); },
         Hex("04 00 0A 00 " + cell + " 02 3F 78")},
        {"label of 255 characters", [](TBiffWriter& w) { w.WriteLabel(std::string(255, 'a')); },
         Hex("04 00 07 01 " + cell + " FF") + std::string(255, 'a')},
        {"label of 300 characters",
         [](TBiffWriter& w) { w.WriteLabel(std::string(255, 'a') + std::string(45, 'b')); },
         Hex("04 00 07 01 " + cell + " FF") + std::string(255, 'a')},
        {"label of 300 umlauts", [](TBiffWriter& w) { w.WriteLabel(Repeat("ä", 300)); },
         Hex("04 00 07 01 " + cell + " FF") + std::string(255, '\xE4')},
        {"header", [](TBiffWriter& w) { w.SetHeader("Kopf ä"); },
         Hex("14 00 07 00 06 4B 6F 70 66 20 E4")},
        {"empty header", [](TBiffWriter& w) { w.SetHeader(""); }, Hex("14 00 01 00 00")},
        {"header of 300 characters", [](TBiffWriter& w) { w.SetHeader(Repeat("€", 300)); },
         Hex("14 00 00 01 FF") + std::string(255, '\x80')},
        {"footer", [](TBiffWriter& w) { w.SetFooter("Fuß"); }, Hex("15 00 04 00 03 46 75 DF")},
        {"blank", [](TBiffWriter& w) { w.WriteBlank(); }, Hex("01 00 07 00 " + cell)},
        {"blank at row 2, column 5", [](TBiffWriter& w) { w.WriteBlank(1, 2, 5); },
         Hex("01 00 07 00 01 00 04 00 40 00 00")},
        {"integer", [](TBiffWriter& w) { w.WriteInteger(258); },
         Hex("02 00 09 00 " + cell + " 02 01")},
        {"integer 65535", [](TBiffWriter& w) { w.WriteInteger(2, 1, 65535); },
         Hex("02 00 09 00 01 00 00 00 40 00 00 FF FF")},
        {"negative integer as number", [](TBiffWriter& w) { w.WriteInteger(-1); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 F0 BF")},
        {"integer 65536 as number", [](TBiffWriter& w) { w.WriteInteger(0, 1, 1, 65536); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 F0 40")},
        {"number", [](TBiffWriter& w) { w.WriteNumber(1.5); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 F8 3F")},
        {"number at row 1, column 3", [](TBiffWriter& w) { w.WriteNumber(5, 1, 3, -2.0); },
         Hex("03 00 0F 00 00 00 02 00 40 00 00 00 00 00 00 00 00 00 C0")},
        {"Boolean true", [](TBiffWriter& w) { w.WriteBoolean(true); },
         Hex("05 00 09 00 " + cell + " 01 00")},
        {"Boolean false", [](TBiffWriter& w) { w.WriteBoolean(1, 1, false); },
         Hex("05 00 09 00 " + cell + " 00 00")},
        {"beTRUE", [](TBiffWriter& w) { w.WriteBoolErr(beTRUE); },
         Hex("05 00 09 00 " + cell + " 01 00")},
        {"beFALSE", [](TBiffWriter& w) { w.WriteBoolErr(beFALSE); },
         Hex("05 00 09 00 " + cell + " 00 00")},
        {"beNULL", [](TBiffWriter& w) { w.WriteBoolErr(beNULL); },
         Hex("05 00 09 00 " + cell + " 00 01")},
        {"beDIV0", [](TBiffWriter& w) { w.WriteBoolErr(beDIV0); },
         Hex("05 00 09 00 " + cell + " 07 01")},
        {"beVALUE", [](TBiffWriter& w) { w.WriteBoolErr(beVALUE); },
         Hex("05 00 09 00 " + cell + " 0F 01")},
        {"beREF", [](TBiffWriter& w) { w.WriteBoolErr(beREF); },
         Hex("05 00 09 00 " + cell + " 17 01")},
        {"beNAME", [](TBiffWriter& w) { w.WriteBoolErr(beNAME); },
         Hex("05 00 09 00 " + cell + " 1D 01")},
        {"beNUM", [](TBiffWriter& w) { w.WriteBoolErr(beNUM); },
         Hex("05 00 09 00 " + cell + " 24 01")},
        {"beNA at row 2, column 1", [](TBiffWriter& w) { w.WriteBoolErr(3, 2, 1, beNA); },
         Hex("05 00 09 00 01 00 00 00 40 00 00 2A 01")},
        {"data: empty", [](TBiffWriter& w) { w.WriteData(std::monostate{}); },
         Hex("01 00 07 00 " + cell)},
        {"data: null", [](TBiffWriter& w) { w.WriteData(TBiffNull{}); },
         Hex("05 00 09 00 " + cell + " 00 01")},
        {"data: byte", [](TBiffWriter& w) { w.WriteData(std::uint8_t{7}); },
         Hex("02 00 09 00 " + cell + " 07 00")},
        {"data: 16-bit", [](TBiffWriter& w) { w.WriteData(std::int16_t{-2}); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 00 C0")},
        {"data: 32-bit", [](TBiffWriter& w) { w.WriteData(std::int32_t{300}); },
         Hex("02 00 09 00 " + cell + " 2C 01")},
        {"data: single", [](TBiffWriter& w) { w.WriteData(0.5f); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 E0 3F")},
        {"data: double", [](TBiffWriter& w) { w.WriteData(2.5); },
         Hex("03 00 0F 00 " + cell + " 00 00 00 00 00 00 04 40")},
        {"data: currency", [](TBiffWriter& w) { w.WriteData(TBiffCurrency{12345}); },
         Hex("03 00 0F 00 " + cell + " 8D 97 6E 12 83 C0 F3 3F")},
        {"data: date",
         [](TBiffWriter& w) {
             w.WriteData(
                 TBiffDate{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}});
         },
         Hex("04 00 12 00 " + cell + " 0A 30 35 2E 30 33 2E 32 30 32 34")},
        {"data: string", [](TBiffWriter& w) { w.WriteData(2, 1, std::string("ä")); },
         Hex("04 00 09 00 01 00 00 00 40 00 00 01 E4")},
        {"data: Boolean", [](TBiffWriter& w) { w.WriteData(0, 1, 1, true); },
         Hex("05 00 09 00 " + cell + " 01 00")},
        {"data: error", [](TBiffWriter& w) { w.WriteData(TBiffErrorValue{}); },
         Hex("05 00 09 00 " + cell + " 2A 01")},
        {"data: reference", [](TBiffWriter& w) { w.WriteData(TBiffReference{}); },
         Hex("05 00 09 00 " + cell + " 0F 01")},
        {"protect", [](TBiffWriter& w) { w.ProtectSheet(true); }, Hex("12 00 02 00 01 00")},
        {"unprotect", [](TBiffWriter& w) { w.ProtectSheet(false); }, Hex("12 00 02 00 00 00")},
        {"column width", [](TBiffWriter& w) { w.SetColumnWidth(3, 12); },
         Hex("24 00 04 00 02 02 00 0C")},
        {"width of columns 2 to 256", [](TBiffWriter& w) { w.SetColumnWidth(2, 256, 255); },
         Hex("24 00 04 00 01 FF 00 FF")},
        {"invalid column widths",
         [](TBiffWriter& w) {
             w.SetColumnWidth(0, 5);
             w.SetColumnWidth(257, 5);
             w.SetColumnWidth(4, 3, 5);
             w.SetColumnWidth(2, 256);
             w.SetColumnWidth(2, -1);
         },
         ""},
        {"left margin", [](TBiffWriter& w) { w.SetLeftMargin(0.75); },
         Hex("26 00 08 00 00 00 00 00 00 00 E8 3F")},
        {"right margin", [](TBiffWriter& w) { w.SetRightMargin(0.75); },
         Hex("27 00 08 00 00 00 00 00 00 00 E8 3F")},
        {"top margin", [](TBiffWriter& w) { w.SetTopMargin(1.5); },
         Hex("28 00 08 00 00 00 00 00 00 00 F8 3F")},
        {"bottom margin", [](TBiffWriter& w) { w.SetMargin(emBottom, 2.5); },
         Hex("29 00 08 00 00 00 00 00 00 00 04 40")},
        {"font",
         [](TBiffWriter& w) {
             w.AddFont({"Courier New", 12, true, true, false, false});
         },
         Hex("31 00 10 00 F0 00 03 00 0B 43 6F 75 72 69 65 72 20 4E 65 77")},
        {"underlined struck-out font",
         [](TBiffWriter& w) {
             w.AddFont({"Für", 8, false, false, true, true});
         },
         Hex("31 00 08 00 A0 00 0C 00 03 46 FC 72")},
        {"fourth added font is ignored",
         [](TBiffWriter& w) {
             for (int i = 0; i < 4; ++i) w.AddFont({"A", 10, false, false, false, false});
         },
         Repeat(Hex("31 00 06 00 C8 00 00 00 01 41"), 3)},
        {"column default before the cells written so far",
         [](TBiffWriter& w) {
             w.WriteLabel("x");
             w.SetColumnDefault(2, 3);
         },
         Hex("20 00 0A 00 01 00 03 00 40 00 00 40 00 00 "
             "04 00 09 00 00 00 00 00 40 00 00 01 78")},
        {"column default of all columns, shaded",
         [](TBiffWriter& w) {
             w.SetShading(true);
             w.SetColumnDefault(1, 256);
         },
         Hex("20 00 04 03 00 00 00 01") + Repeat(Hex("40 00 80"), 256)},
        {"invalid column defaults",
         [](TBiffWriter& w) {
             w.SetColumnDefault(0, 3);
             w.SetColumnDefault(3, 2);
             w.SetColumnDefault(1, 257);
         },
         ""},
        {"close", [](TBiffWriter& w) { w.CloseFile(); }, Hex("0A 00 00 00")},
        {"close twice, then write",
         [](TBiffWriter& w) {
             w.CloseFile();
             w.CloseFile();
             w.WriteLabel("x");
             w.WriteNumber(1.0);
             w.SetHeader("x");
             w.AddFont(TBiffFont{});
             w.ProtectSheet(true);
             w.SetColumnDefault(1, 2);
         },
         Hex("0A 00 00 00")},
    };
    for (const Case& c : cases) {
        TBiffWriter w;
        c.write(w);
        EXPECT_EQ(ToHex(Written(w)), ToHex(c.expected)) << c.name;
    }
}

TEST(BiffWriter, CursorMovesAfterEachCell) {
    struct Case {
        TMoveAfterEnter move;
        int row, column;          // where the cell is written
        int nextRow, nextColumn;  // where the cursor stands then
    };
    const Case cases[] = {
        {maNone, 5, 5, 5, 5},
        {maUp, 5, 5, 4, 5},
        {maUp, 1, 5, 65535, 4},
        {maUp, 1, 1, 1, 1},
        {maDown, 5, 5, 6, 5},
        {maDown, 65535, 5, 1, 6},
        {maDown, 65535, 256, 65535, 256},
        {maLeft, 5, 5, 5, 4},
        {maLeft, 5, 1, 4, 256},
        {maLeft, 1, 1, 1, 1},
        {maRight, 5, 5, 5, 6},
        {maRight, 5, 256, 6, 1},
        {maRight, 65535, 256, 65535, 256},
    };
    for (const Case& c : cases) {
        TBiffWriter w;
        w.SetMoveAfterEnter(c.move);
        w.WriteLabel(c.row, c.column, "x");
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
    const Case cases[] = {
        {0, 4, 3, 4},     {-1, 4, 3, 4},  {65536, 4, 3, 4}, {65535, 4, 65535, 4},
        {1, 4, 1, 4},     {3, 0, 3, 4},   {3, 257, 3, 4},   {3, -5, 3, 4},
        {3, 256, 3, 256}, {0, 257, 3, 4}, {70000, 1, 3, 1},
    };
    for (const Case& c : cases) {
        TBiffWriter w;
        w.SetRow(3);
        w.SetColumn(4);
        w.SetRow(c.row);
        w.SetColumn(c.column);
        EXPECT_EQ(w.Row(), c.expectedRow) << c.row << "/" << c.column;
        EXPECT_EQ(w.Column(), c.expectedColumn) << c.row << "/" << c.column;

        // A cell given that place goes to where the cursor stands.
        TBiffWriter v;
        v.SetMoveAfterEnter(maNone);
        v.SetRow(3);
        v.SetColumn(4);
        v.WriteLabel(c.row, c.column, "");
        const std::string written = Written(v);
        ASSERT_EQ(written.size(), 12u);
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
        TBiffWriter w;
        w.SetFileName(c.given);
        EXPECT_EQ(w.FileName(), c.stored) << c.given;
    }
}

TEST(BiffWriter, CellAttributeBits) {
    struct Case {
        const char* name;
        std::function<void(TBiffWriter&)> set;
        std::string attributes;
    };
    const auto fonts = [](TBiffWriter& w, int count) {
        for (int i = 0; i < count; ++i) w.AddFont(TBiffFont{});
    };
    const Case cases[] = {
        {"defaults", [](TBiffWriter&) {}, "40 00 00"},
        {"hidden", [](TBiffWriter& w) { w.SetHidden(true); }, "C0 00 00"},
        {"not locked", [](TBiffWriter& w) { w.SetLocked(false); }, "00 00 00"},
        {"hidden, not locked",
         [](TBiffWriter& w) {
             w.SetHidden(true);
             w.SetLocked(false);
         },
         "80 00 00"},
        {"border top", [](TBiffWriter& w) { w.SetBorders({ebTop}); }, "40 00 20"},
        {"border bottom", [](TBiffWriter& w) { w.SetBorders({ebBottom}); }, "40 00 40"},
        {"border left", [](TBiffWriter& w) { w.SetBorders({ebLeft}); }, "40 00 08"},
        {"border right", [](TBiffWriter& w) { w.SetBorders({ebRight}); }, "40 00 10"},
        {"all borders",
         [](TBiffWriter& w) {
             w.SetBorders({ebTop, ebBottom, ebLeft, ebRight});
         },
         "40 00 78"},
        {"shaded", [](TBiffWriter& w) { w.SetShading(true); }, "40 00 80"},
        {"align left", [](TBiffWriter& w) { w.SetAlignment(eaLeft); }, "40 00 01"},
        {"align right", [](TBiffWriter& w) { w.SetAlignment(eaRight); }, "40 00 03"},
        {"align center", [](TBiffWriter& w) { w.SetAlignment(eaCenter); }, "40 00 02"},
        {"align fill", [](TBiffWriter& w) { w.SetAlignment(eaFill); }, "40 00 04"},
        {"align MultiPlan", [](TBiffWriter& w) { w.SetAlignment(eaMultiPlan); }, "40 00 07"},
        {"font 1",
         [&](TBiffWriter& w) {
             fonts(w, 1);
             w.SetActiveFont(1);
         },
         "40 40 00"},
        {"font 2",
         [&](TBiffWriter& w) {
             fonts(w, 2);
             w.SetActiveFont(2);
         },
         "40 80 00"},
        {"font 3",
         [&](TBiffWriter& w) {
             fonts(w, 3);
             w.SetActiveFont(3);
         },
         "40 C0 00"},
        {"everything",
         [&](TBiffWriter& w) {
             fonts(w, 2);
             w.SetActiveFont(2);
             w.SetHidden(true);
             w.SetAlignment(eaCenter);
             w.SetBorders({ebLeft, ebBottom});
             w.SetShading(true);
         },
         "C0 80 CA"},
    };
    for (const Case& c : cases) {
        TBiffWriter w;
        c.set(w);
        const std::size_t before = w.Bytes().size();
        w.WriteBlank();
        EXPECT_EQ(ToHex(w.Bytes().substr(before + 8)), c.attributes) << c.name;
    }
}

TEST(BiffWriter, ActiveFontNamesFontZeroOrAnAddedFont) {
    TBiffWriter w;
    EXPECT_EQ(w.ActiveFont(), 0);
    w.SetActiveFont(1);  // no font added yet
    EXPECT_EQ(w.ActiveFont(), 0);
    w.AddFont(TBiffFont{});
    w.SetActiveFont(2);
    EXPECT_EQ(w.ActiveFont(), 0);
    w.SetActiveFont(1);
    EXPECT_EQ(w.ActiveFont(), 1);
    w.AddFont(TBiffFont{});
    w.AddFont(TBiffFont{});
    w.AddFont(TBiffFont{});  // a fifth font in the file: ignored
    w.SetActiveFont(4);
    EXPECT_EQ(w.ActiveFont(), 1);
    w.SetActiveFont(3);
    EXPECT_EQ(w.ActiveFont(), 3);
    w.SetActiveFont(-1);
    EXPECT_EQ(w.ActiveFont(), 3);
    w.SetActiveFont(0);
    EXPECT_EQ(w.ActiveFont(), 0);
}

TEST(BiffWriter, InitialProperties) {
    const TBiffWriter w;
    EXPECT_EQ(w.Version(), "1.23");
    EXPECT_EQ(w.BIFF(), bvBIFF5);
    EXPECT_EQ(w.Row(), 1);
    EXPECT_EQ(w.Column(), 1);
    EXPECT_EQ(w.MoveAfterEnter(), maRight);
    EXPECT_EQ(w.ActiveFont(), 0);
    EXPECT_EQ(w.Alignment(), eaGeneral);
    EXPECT_TRUE(w.Borders().Empty());
    EXPECT_FALSE(w.Shading());
    EXPECT_FALSE(w.Hidden());
    EXPECT_TRUE(w.Locked());
    EXPECT_EQ(w.FileName(), "");
}

TEST(BiffWriter, SavesTheStreamInOnePiece) {
    TempDir dir;
    TBiffWriter w;
    w.SetFileName(dir.File("mappe.txt"));
    w.WriteLabel("Inhalt");
    w.CloseFile();
    const std::string bytes = w.Bytes();
    WriteBytes(dir.File("mappe.XLS"), "old contents");
    w.SaveToFile();
    EXPECT_EQ(ReadBytes(dir.File("mappe.XLS")), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir.File("mappe.txt")));
    EXPECT_EQ(w.Bytes(), bytes);  // the stream stays

    std::string appended = "pre";
    w.SaveToStream(appended);
    EXPECT_EQ(appended, "pre" + bytes);
    std::ostringstream out;
    w.SaveToStream(out);
    EXPECT_EQ(out.str(), bytes);
}

TEST(BiffWriter, SaveFailureRaisesAndKeepsTheStream) {
    TempDir dir;
    TBiffWriter w;
    w.SetFileName(dir.File("fehlt/mappe.xls"));
    w.WriteLabel("x");
    const std::string bytes = w.Bytes();
    try {
        w.SaveToFile();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind(
                "Datei \"" + dir.File("fehlt/mappe.xls") + "\" kann nicht erstellt werden. ", 0),
            0u)
            << e.what();
    }
    EXPECT_EQ(w.Bytes(), bytes);
}

// Every cell kind as an independent reader sees it.
TEST(BiffWriter, ReaderSeesEveryCellKind) {
    TempDir dir;
    TBiffWriter w;
    w.SetFileName(dir.File("zellen.xls"));
    w.SetHeader("Kopf");
    w.SetColumnWidth(1, 20);
    w.SetLeftMargin(1.0);
    w.AddFont({"Courier New", 12, true, false, false, false});
    w.SetActiveFont(1);
    w.WriteLabel("Größe €");
    w.WriteInteger(258);
    w.WriteInteger(-3);
    w.WriteNumber(1.5);
    w.WriteBoolean(true);
    w.WriteBoolErr(beDIV0);
    w.WriteBlank();
    w.WriteLabel(2, 1, "");
    w.WriteData(std::int32_t{70000});
    w.CloseFile();
    w.SaveToFile();

    std::vector<TXlsCell> cells;
    ASSERT_TRUE(ReadXlsCells(dir.File("zellen.xls"), cells));
    const std::vector<TXlsCell> expected = {
        {1, 1, "Größe €"}, {1, 2, "258.0"}, {1, 3, "-3.0"}, {1, 4, "1.5"},
        {1, 5, "1"},       {1, 6, "7"},     {2, 1, ""},     {2, 2, "70000.0"},
    };
    EXPECT_TRUE(SameCells(cells, expected));
}

}  // namespace
