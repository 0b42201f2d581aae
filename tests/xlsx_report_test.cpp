// The .xlsx workbook, read back with openpyxl (and, where it is installed, converted by
// LibreOffice): typed cells of every element type, code meanings, sheet names and their
// continuation, headings, frozen panes, autofilters and column widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "platform/file_names.h"
#include "report/number_text.h"
#include "report/reports.h"
#include "report/xlsx_cells.h"
#include "report/xlsx_report.h"
#include "tests/test_support.h"

namespace hofblick {

#if HOFBLICK_XLSX

namespace {

namespace fs = std::filesystem;

// Writes small ADIS files as .xlsx workbooks and compares what other programs read back from them.
// Most tests build an AdisFile from lines, pass it to WriteBook with the shared dictionary, and
// let ReadBook parse the Python reader's lines into a Book, which the expectations then ask by
// sheet, row and column. One table of fields with their expected cells feeds the test of cell
// types as well as those for cancelling and for LibreOffice. The remaining tests look at what a
// Book can't show: the archive's members, files left behind or open, error texts, the byte form of
// cells, and the program's own behaviour. In a build without HOFBLICK_XLSX just the last test
// remains, and it checks the refusal.
const ElementDictionary kDictionary = ReportTestDictionary({
    "800010A  Kühe: [alt]/neu*?\\",
    "800011A  Eine sehr lange Beschreibung der Entität",
    "800012A  Bauer's Kuh'",
    "900008A  Name",
    "900009A  Eine Beschreibung, die so lang ist, dass ihre Spalte breiter als sechzig Zeichen "
    "würde",
});

// What openpyxl sees of a workbook (see tests/xlsx_dump.py).
struct Book {
    // The parts stay text, as the reader prints them, so that formats and values compare exactly:
    // "12.34" with format "0.00", not a rounded double.
    struct Cell {
        std::string type;  // n number, d date or time, s text
        std::string format;
        std::string bold;
        std::string value;
        // The target within the workbook, such as '800005 Stammdaten Rind'!A1.
        std::string link;
    };
    // In the order the reader lists them; tests compare the whole vector, so a sheet in the wrong
    // place fails too.
    std::vector<std::string> sheets;
    std::map<std::string, std::string> freeze;
    std::map<std::string, std::string> filter;
    std::map<std::pair<std::string, std::string>, double> widths;  // (sheet, column letters)
    // Key: sheet, row, column, both counted from 1. A section's sheet has its headings in rows 1
    // and 2 and its value lines from row 3 on.
    std::map<std::tuple<std::string, int, int>, Cell> cells;

    // Null when the reader gave no cell there. The pointer leads into the map, so it holds only
    // until the book is read anew.
    const Cell* At(const std::string& sheet, int row, int column) const {
        const auto it = cells.find({sheet, row, column});
        return it == cells.end() ? nullptr : &it->second;
    }
    // "<leer>" tells a cell that is missing from one that holds an empty text.
    std::string Value(const std::string& sheet, int row, int column) const {
        const Cell* cell = At(sheet, row, column);
        return cell ? cell->value : "<leer>";
    }
    // A column without a stored width gives 0, which no expected width comes near.
    double Width(const std::string& sheet, const std::string& column) const {
        const auto it = widths.find({sheet, column});
        return it == widths.end() ? 0 : it->second;
    }
};

::testing::AssertionResult ReadBook(const std::string& path, Book& book) {
    std::string output;
    const ::testing::AssertionResult read =
        RunPythonReader("xlsx_dump.py", path, "python3-openpyxl", output);
    // The reader's failure goes to the caller with its message, and the book keeps its old
    // content.
    if (!read) return read;
    // Starts from nothing, or entries of an earlier workbook would mix with the new ones.
    book = Book();
    // The first part of a line says what it describes. A line with too few parts throws at `at`;
    // cell lines are checked by their count instead.
    for (const std::vector<std::string>& f : EscapedLines(output)) {
        if (f[0] == "sheet") {
            book.sheets.push_back(f.at(1));
        } else if (f[0] == "freeze") {
            book.freeze[f.at(1)] = f.at(2);
        } else if (f[0] == "filter") {
            book.filter[f.at(1)] = f.at(2);
        } else if (f[0] == "width") {
            book.widths[{f.at(1), f.at(2)}] = std::stod(f.at(3));
        } else if (f[0] == "cell" && f.size() == 9) {
            // Nine parts: the word "cell", sheet, row, column, and then the five members of Cell
            // in their declared order. Reordering those members would silently swap what the tests
            // compare.
            book.cells[{f[1], std::stoi(f[2]), std::stoi(f[3])}] = {f[4], f[5], f[6], f[7], f[8]};
        } else {
            // Also reached by a cell line that does not have exactly nine parts.
            return ::testing::AssertionFailure() << "unexpected line of the reader: " << f[0];
        }
    }
    return ::testing::AssertionSuccess();
}

// Gives back the workbook's path within `dir`, so the caller must keep that folder alive until the
// book is read. Without limits of its own a test gets the defaults of XlsxLimits.
std::string WriteBook(const AdisFile& file, const TempDir& dir, const XlsxLimits& limits = {}) {
    // Static, because the input takes their address; one set serves all the calls.
    static const AdedFacts facts = SexCodeFacts();
    const std::string path = dir.File("mappe.xlsx");
    WriteXlsxWorkbook(ReportInput{file, kDictionary, "tiere.ads", {}, nullptr, &facts}, path,
                      limits);
    return path;
}

// One field and the cell it becomes; code fields also give the cell of their meaning.
struct CellCase : FieldText {
    // The first three members are what ReadBook should find in the field's cell; for an empty type
    // the test compares no format or value, it wants no cell at all.
    const char* type;  // "" for an empty cell
    const char* format;
    const char* value;
    // Null means that the element has no meaning column; "" means that the column is there and its
    // cell empty. The difference decides how far the columns of later cases move.
    const char* meaning = nullptr;  // the meaning column's cell, "" when empty
};

// Each case gives element, width, decimals and raw text, then the cell. {900004, 6, 2, "001234"}
// is six characters with two decimals, so 12.34 shown as "0.00". A double keeps fifteen
// significant decimal digits: 123456789012345 becomes a number, the sixteen digits of
// 1234567890123456 stay text, and 1 followed by nineteen zeros is a number again, as only one
// digit is significant.
const CellCase kCellCases[] = {
    {900002, 8, 0, "20240313", "d", "DD.MM.YYYY", "2024-03-13T00:00:00"},
    {900002, 8, 0, "19000301", "d", "DD.MM.YYYY", "1900-03-01T00:00:00"},
    // Before 1.3.1900 spreadsheet programs disagree on the days.
    {900002, 8, 0, "19000228", "s", "General", "28.02.1900"},
    {900002, 8, 0, "18991231", "s", "General", "31.12.1899"},
    {900002, 8, 0, "20240231", "s", "General", "31.02.2024"},  // no such day
    {900002, 8, 0, "00000101", "s", "General", "01.01.0000"},  // no year 0
    {900002, 8, 0, "        ", "", "", ""},
    {900002, 8, 0, "????????", "", "", ""},
    {900003, 6, 0, "064217", "d", "hh:mm:ss", "06:42:17"},
    {900003, 6, 0, "246000", "s", "General", "24:60:00"},
    {900004, 6, 2, "001234", "n", "0.00", "12.34"},
    {900004, 4, 3, "0005", "n", "0.000", "0.005"},
    {900004, 6, 0, "000000", "n", "0", "0"},
    {900004, 6, 2, "-00123", "n", "0.00", "-1.23"},
    {900004, 15, 0, "123456789012345", "n", "0", "123456789012345"},
    {900004, 20, 0, "10000000000000000000", "n", "0", "1e+19"},  // one significant digit
    {900004, 16, 0, "1234567890123456", "s", "General", "1234567890123456"},
    {900004, 20, 2, "12345678901234567890", "s", "General", "123456789012345678,90"},
    {900004, 4, 1, "    ", "", "", ""},
    {900004, 4, 1, "??  ", "", "", ""},
    {900004, 4, 0, "12A4", "s", "General", "12A4"},
    {900001, 15, 0, "276000934127856", "s", "General", "DE 09 341 27856"},
    {900001, 15, 0, "XYZ            ", "s", "General", "XYZ"},
    {900005, 1, 0, "2", "s", "General", "2", "weiblich"},
    {900005, 2, 0, "01", "s", "General", "01", "männlich"},
    {900005, 1, 0, "9", "s", "General", "9", ""},
    {900005, 1, 0, " ", "", "", "", "ohne Angabe"},
    {900006, 6, 0, "000123", "s", "General", "000123"},
    {900007, 12, 0, "091890341234", "s", "General", "091890341234"},
    {900008, 13, 0, "Hof \"Süd\", Öd", "s", "General", "Hof \"Süd\", Öd"},
    {777, 3, 0, "abc", "s", "General", "abc"},
};

// Entity number, a space and the description: 22 characters, so that a suffix such as " (2)" still
// fits into the 31 a sheet name may have.
const char* const kCaseSheet = "800005 Stammdaten Rind";

}  // namespace

// All cases stand side by side in one value line, so a cell too many or too few shifts those after
// it and shows at once.
TEST(XlsxReport, CellsAreTypedByTheirElement) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8 file" : "Windows-1252 file");
        TempDir dir;
        Book book;
        ASSERT_TRUE(ReadBook(WriteBook(AdisOfLines(OneValueLine(kCellCases), utf8), dir), book));
        // Row and value are both 3 here by coincidence: the row follows the two heading rows, the
        // value counts lines in the ADIS file.
        EXPECT_EQ(book.Value(kCaseSheet, 3, 1), "3") << "the line number in the ADIS file";
        EXPECT_EQ(book.At(kCaseSheet, 3, 1)->type, "n");
        EXPECT_EQ(book.Value(kCaseSheet, 3, 2), "Normal");
        // The first field's column, after line number and status. It moves on once per case, and
        // once more where a meaning column follows.
        int column = 3;
        for (const CellCase& c : kCellCases) {
            SCOPED_TRACE(c.raw);
            const Book::Cell* cell = book.At(kCaseSheet, 3, column);
            // A blank or "?" field must leave no cell behind, not even one with an empty text.
            if (*c.type == '\0') {
                EXPECT_EQ(cell, nullptr) << "an empty cell";
            } else if (cell == nullptr) {
                ADD_FAILURE() << "no cell in column " << column;
            } else {
                EXPECT_EQ(cell->type, c.type);
                EXPECT_EQ(cell->format, c.format);
                EXPECT_EQ(cell->value, c.value);
            }
            // An element the dictionary lacks still gets its column, with a substitute
            // description; the contents sheet words an unknown entity differently, as "Unbekanntes
            // Element".
            const Element* element = kDictionary.Lookup(c.element);
            const std::string description = element ? element->description : "Element unbekannt";
            EXPECT_EQ(book.Value(kCaseSheet, 1, column), NumberText(c.element));
            EXPECT_EQ(book.Value(kCaseSheet, 2, column), description);
            // The meaning stands right of its code and can be there without it: a blank 900005 has
            // no code cell, but the meaning "ohne Angabe".
            if (c.meaning != nullptr) {
                ++column;
                EXPECT_EQ(book.Value(kCaseSheet, 2, column), description + " – Bedeutung");
                EXPECT_EQ(book.Value(kCaseSheet, 3, column), *c.meaning ? c.meaning : "<leer>");
            }
            ++column;
        }
        EXPECT_EQ(book.At(kCaseSheet, 3, column), nullptr) << "nothing after the last field";
    }
}

// A file that two programs wrote: each line's cells are read in the line's code page.
TEST(XlsxReport, EachLineOfAMixedFileInItsCodePage) {
    // The first name is UTF-8, eleven bytes for its ten characters; the second is Windows-1252,
    // ten bytes, and its \xFC can't occur in UTF-8. Reading both lines in one code page would
    // spoil one of the names.
    const std::string lines = "DN800005" + DefinitionItem(900008, 10, 0) +
                              "\r\nVN800005J\xC3\xB6rg      \r\nVN800005M\xFCller    \r\n";
    // The second run puts a UTF-8 byte order mark in front, which must not make the Windows-1252
    // line count as UTF-8.
    for (const std::string& bytes : {lines, "\xEF\xBB\xBF" + lines}) {
        SCOPED_TRACE(bytes.size());
        TempDir dir;
        Book book;
        ASSERT_TRUE(ReadBook(WriteBook(ReadAdisBytes(bytes), dir), book));
        EXPECT_EQ(book.Value(kCaseSheet, 3, 3), "Jörg");
        EXPECT_EQ(book.Value(kCaseSheet, 4, 3), "Müller");
    }
}

TEST(XlsxReport, HeadingsFrozenPanesFilterAndWidths) {
    TempDir dir;
    Book book;
    // Four fields give seven columns, as the code 900005 brings its meaning along. The last field
    // is 30 wide, so of the 70 "y" only 30 belong to it, which the width of column G confirms.
    const AdisFile file = AdisOfLines({
        "DN800005" + DefinitionItem(900002, 8, 0) + DefinitionItem(900005, 1, 0) +
            DefinitionItem(900009, 2, 0) + DefinitionItem(900008, 30, 0),
        "VN80000520240313100" + std::string(30, 'x'),
        "VD80000520240314299" + std::string(70, 'y'),
    });
    ASSERT_TRUE(ReadBook(WriteBook(file, dir), book));
    const std::string sheet = kCaseSheet;
    for (int column = 1; column <= 7; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(book.At(sheet, 2, column)->bold, "bold") << "descriptions";
        // Line number, status and meaning columns belong to no element number, so only their
        // second row is checked for bold type.
        if (column == 5 || column < 3) continue;
        EXPECT_EQ(book.At(sheet, 1, column)->bold, "bold") << "element numbers";
    }
    EXPECT_EQ(book.Value(sheet, 1, 5), "<leer>") << "a meaning column has no element number";
    EXPECT_EQ(book.Value(sheet, 2, 1), "Zeile");
    EXPECT_EQ(book.Value(sheet, 2, 2), "Status");
    EXPECT_EQ(book.Value(sheet, 4, 2), "Deletion");
    // The top left cell of the part that scrolls: both heading rows stay in view, and no column is
    // frozen.
    EXPECT_EQ(book.freeze[sheet], "A3");
    // The filter hangs on the row of descriptions, not on the element numbers above, and reaches
    // over both value lines, rows 3 and 4.
    EXPECT_EQ(book.filter[sheet], "A2:G4");
    // Widths as stored: the characters of the widest entry plus one, and 0.71 of cell margin.
    EXPECT_NEAR(book.Width(sheet, "A"), 8.71, 0.01) << "\"Zeile\" and its filter button";
    // "Status" with its filter button needs the same 8 characters as "Deletion" without one.
    EXPECT_NEAR(book.Width(sheet, "B"), 9.71, 0.01) << "\"Deletion\"";
    // A heading counts two characters more for its button: 12 for "Geburtsdatum", 2 for the
    // button, 1 to spare and 0.71 of margin make 15.71.
    EXPECT_NEAR(book.Width(sheet, "C"), 15.71, 0.01) << "\"Geburtsdatum\" and its button";
    EXPECT_NEAR(book.Width(sheet, "D"), 13.71, 0.01) << "\"Geschlecht\" and its button";
    EXPECT_NEAR(book.Width(sheet, "E"), 25.71, 0.01) << "\"Geschlecht – Bedeutung\"";
    // The cap includes the spare character but not the margin, hence 60.71 and not 61.71.
    EXPECT_NEAR(book.Width(sheet, "F"), 60.71, 0.01) << "a long description, capped at 60";
    EXPECT_NEAR(book.Width(sheet, "G"), 31.71, 0.01) << "30 characters of text";
}

TEST(XlsxReport, ContentsListSectionsWithLinksToTheirSheets) {
    TempDir dir;
    Book book;
    // One definition each for names that need changing, cutting or numbering, and an entity, 77,
    // that the dictionary doesn't know.
    const AdisFile file = AdisOfLines({
        "DN800005" + DefinitionItem(900002, 8, 0),
        "VN80000520240313",
        "DN800010" + DefinitionItem(900004, 2, 0),
        "DN800005" + DefinitionItem(900004, 2, 0),  // the same entity with another definition
        "VN80000512",
        "VN80000513",
        "DN800011",
        "DN800012",
        "DN000077",
    });
    ASSERT_TRUE(ReadBook(WriteBook(file, dir), book));
    // The index matters below: sheet i + 1 belongs to section i, as the contents come first. The
    // name to be cut is plain ASCII, so cutting 31 bytes cuts 31 characters.
    const std::vector<std::string> sheets = {
        "Inhalt",
        "800005 Stammdaten Rind",
        "800010 Kühe_ _alt__neu___",   // characters a sheet name must not hold
        "800005 Stammdaten Rind (2)",  // a repeated entity number
        std::string("800011 Eine sehr lange Beschreibung").substr(0, 31),  // cut
        "800012 Bauer's Kuh_",  // no apostrophe at the end
        "000077 Unbekanntes Element",
    };
    EXPECT_EQ(book.sheets, sheets);
    EXPECT_EQ(book.Value("Inhalt", 1, 1), "ADIS-Datei");
    EXPECT_EQ(book.Value("Inhalt", 1, 2), "tiere.ads");
    // Row 3 holds the headings and the sections follow from row 4 on; row 1 names the ADIS file.
    const std::vector<std::string> headings = {"DDNr", "Beschreibung", "Wertzeilen", "Blatt"};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(book.Value("Inhalt", 3, c), headings[c - 1]);
        EXPECT_EQ(book.At("Inhalt", 3, c)->bold, "bold");
    }
    // A row per definition in the order of the file. The two definitions of 800005 are not merged:
    // they keep their own counts of 1 and 2 value lines.
    const std::string entities[] = {"800005", "800010", "800005", "800011", "800012", "000077"};
    const std::string lines[] = {"1", "0", "2", "0", "0", "0"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int row = 4 + i;
        EXPECT_EQ(book.Value("Inhalt", row, 1), entities[i]);
        EXPECT_EQ(book.At("Inhalt", row, 1)->type, "s") << "leading zeros kept";
        EXPECT_EQ(book.Value("Inhalt", row, 3), lines[i]);
        EXPECT_EQ(book.At("Inhalt", row, 3)->type, "n");
        const Book::Cell* link = book.At("Inhalt", row, 4);
        // Stops here on a missing link, since the next lines use the pointer.
        ASSERT_NE(link, nullptr);
        const std::string& name = sheets[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(link->value, name);
        std::string quoted;
        // A reference puts the sheet's name in apostrophes and doubles those within it: 800012
        // Bauer's Kuh_ is linked as '800012 Bauer''s Kuh_'!A1.
        for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        EXPECT_EQ(link->link, "'" + quoted + "'!A1");
    }
    // Only the sheet's name has its characters replaced; the contents show the description as the
    // dictionary has it.
    EXPECT_EQ(book.Value("Inhalt", 5, 2), "Kühe: [alt]/neu*?\\");
    EXPECT_EQ(book.Value("Inhalt", 9, 2), "Unbekanntes Element");
    EXPECT_EQ(book.filter["800010 Kühe_ _alt__neu___"], "A2:C2") << "headings only";
}

TEST(XlsxReport, ASectionContinuesOnFurtherSheets) {
    // Sheets of 5 rows (3 value lines) and 5 columns (3 after "Zeile" and "Status").
    const XlsxLimits limits{5, 5, 100};
    std::vector<std::string> lines = {"DN800005" + DefinitionItem(900002, 8, 0) +
                                      DefinitionItem(900005, 1, 0) + DefinitionItem(900004, 2, 0) +
                                      DefinitionItem(900008, 2, 0)};
    // For i = 0 the line holds 20240310, code 2, number 10 and text "x0"; each part but the code
    // carries i, so a mixed-up row is noticed.
    for (int i = 0; i < 7; ++i) {
        lines.push_back("VN8000052024031" + std::to_string(i) + "2" + std::to_string(10 + i) + "x" +
                        std::to_string(i));
    }
    // A further section must begin on a sheet of its own after all the continuations.
    lines.push_back("DN800010" + DefinitionItem(900004, 2, 0));
    TempDir dir;
    Book book;
    ASSERT_TRUE(ReadBook(WriteBook(AdisOfLines(lines), dir, limits), book));
    const std::string s = kCaseSheet;
    // Seven value lines need three blocks of rows, and each block two sheets for the columns: six
    // sheets, ordered by block first and columns second.
    const std::vector<std::string> sheets = {
        "Inhalt",   s,          s + " (2)", s + " (3)",
        s + " (4)", s + " (5)", s + " (6)", "800010 Kühe_ _alt__neu___",
    };
    ASSERT_EQ(book.sheets, sheets);
    // Value lines 1-3, 4-6 and 7; on each row block the date and the code with its meaning, then
    // the number and the text.
    for (int block = 0; block < 3; ++block) {
        // Block 1, for example, has its left part on sheets[3], named "(3)", and its right part on
        // sheets[4], named "(4)".
        const std::string left = sheets[static_cast<std::size_t>(1 + 2 * block)];
        const std::string right = sheets[static_cast<std::size_t>(2 + 2 * block)];
        SCOPED_TRACE(left);
        const int count = block < 2 ? 3 : 1;
        EXPECT_EQ(book.filter[left], "A2:E" + std::to_string(2 + count));
        EXPECT_EQ(book.filter[right], "A2:D" + std::to_string(2 + count));
        EXPECT_EQ(book.freeze[right], "A3");
        EXPECT_EQ(book.Value(left, 1, 3), "900002");
        EXPECT_EQ(book.Value(left, 2, 5), "Geschlecht – Bedeutung");
        EXPECT_EQ(book.Value(right, 1, 3), "900004");
        EXPECT_EQ(book.Value(right, 2, 1), "Zeile");
        for (int k = 0; k < count; ++k) {
            // In block 2 the only line is 6: number 8 in the file, date 2024-03-16, number 16 and
            // text "x6".
            const int line = 3 * block + k;
            const int row = 3 + k;
            EXPECT_EQ(book.Value(left, row, 1), std::to_string(line + 2));
            // The right sheet repeats line number and status, without which its rows could not be
            // matched with those of the left.
            EXPECT_EQ(book.Value(right, row, 1), std::to_string(line + 2));
            EXPECT_EQ(book.Value(right, row, 2), "Normal");
            EXPECT_EQ(book.Value(left, row, 3), "2024-03-1" + std::to_string(line) + "T00:00:00");
            EXPECT_EQ(book.Value(left, row, 5), "weiblich");
            EXPECT_EQ(book.Value(right, row, 3), std::to_string(10 + line));
            EXPECT_EQ(book.Value(right, row, 4), "x" + std::to_string(line));
        }
        EXPECT_EQ(book.Value(left, 3 + count, 1), "<leer>");
    }
    // The section has one row in the contents, with its six links side by side from column 4 on.
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(book.Value("Inhalt", 4, static_cast<int>(4 + k)), sheets[1 + k]);
    }
    // The count is that of the whole section, not of its first sheet.
    EXPECT_EQ(book.Value("Inhalt", 4, 3), "7");
}

TEST(XlsxReport, ManyLinesOnTwoThreadsStayInOrderAcrossSheets) {
    // 4002 rows leave 4000 for value lines after the headings, so 9000 lines fill two sheets and
    // put 1000 lines on a third.
    const XlsxLimits limits{4002, 16384, 100};
    std::vector<std::string> lines = {"DN800005" + DefinitionItem(900004, 5, 1)};
    for (int i = 0; i < 9000; ++i) lines.push_back("VN800005" + std::to_string(10000 + i));
    TempDir dir;
    Book book;
    ASSERT_TRUE(ReadBook(WriteBook(AdisOfLines(lines), dir, limits), book));
    const std::string s = kCaseSheet;
    ASSERT_EQ(book.sheets, (std::vector<std::string>{"Inhalt", s, s + " (2)", s + " (3)"}));
    for (int i = 0; i < 9000; ++i) {
        const std::string sheet = book.sheets[static_cast<std::size_t>(1 + i / 4000)];
        const int row = 3 + i % 4000;
        // ASSERT ends the test at the first wrong row; one lost line would otherwise report
        // thousands.
        ASSERT_EQ(book.Value(sheet, row, 1), std::to_string(i + 2)) << sheet << " row " << row;
        // Python writes a whole number without a point.
        const std::string tenths = i % 10 == 0 ? "" : "." + std::to_string(i % 10);
        // For i = 1234 the field is "11234" with one decimal, so 1123.4: 1000 + 123, then ".4".
        ASSERT_EQ(book.At(sheet, row, 3)->value, std::to_string(1000 + i / 10) + tenths)
            << sheet << " row " << row;
    }
}

// Workbooks empty, small and of many sheets are whole zip archives for Python's zipfile, which
// checks every part's CRC-32, and openpyxl finds all their sheets.
TEST(XlsxReport, EmptySmallAndManySheetWorkbooksAreWholeArchives) {
    std::vector<std::string> many = {"DN800005" + DefinitionItem(900004, 5, 1)};
    for (int i = 0; i < 500; ++i) many.push_back("VN800005" + std::to_string(10000 + i));
    // A file without sections still gives the contents sheet. With three rows a sheet holds a
    // single value line, so 500 lines need 500 sheets, and the contents make 501.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        XlsxLimits limits;
        std::size_t sheets;
    } cases[] = {
        {"empty", {}, {}, 1},
        {"small", {"DN800005" + DefinitionItem(900004, 5, 1), "VN80000512345"}, {}, 2},
        {"many sheets", many, XlsxLimits{3, 16384, 4000}, 501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = WriteBook(AdisOfLines(c.lines), dir, c.limits);
        std::string members;
        ASSERT_TRUE(RunPythonReader("zip_members.py", path, "python3", members));
        // A part per sheet, and eight of the workbook's own.
        EXPECT_EQ(static_cast<std::size_t>(std::count(members.begin(), members.end(), '\n')),
                  c.sheets + 8 + 1)
            << members;
        // A whole archive doesn't yet show that the workbook knows its sheets, so openpyxl counts
        // them too.
        Book book;
        ASSERT_TRUE(ReadBook(path, book));
        EXPECT_EQ(book.sheets.size(), c.sheets);
    }
}

TEST(XlsxReport, TooManySheetsAreRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    // Three sections take a sheet each and the contents one more: 4, against the limit of 3.
    const AdisFile file = AdisOfLines({"DN800005", "DN800010", "DN800011"});
    const std::string path = dir.File("mappe.xlsx");
    try {
        WriteXlsxWorkbook(ReportInput{file, kDictionary, "tiere.ads"}, path, XlsxLimits{10, 10, 3});
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(),
                     "Die Arbeitsmappe bräuchte 4 Tabellenblätter; Hofblick schreibt höchstens "
                     "3. Bitte wählen Sie die CSV-Tabelle, den Text- oder den HTML-Bericht.");
    }
    // The folder was empty before, so neither a workbook nor a temporary file was begun.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Asks to stop once the workbook is being packed: the stop is seen after the packing.
class StopWhilePacking : public ConversionProgress {
  public:
    // The flag stays set once the phase is announced; it also shows the test afterwards that the
    // packing was reached.
    void Advance(Phase phase, std::uint64_t, std::uint64_t) override {
        if (phase == Phase::Finishing) packing = true;
    }
    bool StopRequested() override { return packing; }
    bool packing = false;
};

TEST(XlsxReport, ACancelledWorkbookLeavesNoFileAndNoOpenFile) {
    // Counts the process's descriptors. The one that lists the folder is counted too, but before
    // and after alike, so the comparison holds.
    const auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    StopAtOnce atOnce;
    StopWhilePacking whilePacking;
    for (ConversionProgress* stop :
         std::initializer_list<ConversionProgress*>{&atOnce, &whilePacking}) {
        SCOPED_TRACE(stop == &atOnce ? "stopped at once" : "stopped while packing");
        TempDir dir;
        const std::string path = dir.File("mappe.xlsx");
        // An older workbook of the same name, which a cancelled run must leave as it was.
        WriteBytes(path, "alt");
        const AdisFile file = AdisOfLines(OneValueLine(kCellCases));
        // Counted after the input is built, so that a difference can only come from the report.
        const auto before = openFiles();
        EXPECT_THROW(WriteXlsxReport(ReportInput{file, kDictionary, "tiere.ads", {}, stop}, path),
                     ConversionCancelled);
        EXPECT_EQ(openFiles(), before) << "the sheets' temporary files are closed";
        EXPECT_EQ(ReadBytes(path), "alt");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "no temporary file is left";
    }
    EXPECT_TRUE(whilePacking.packing) << "the packing is announced";
}

// The cells of a line read back as they were appended, a text holding zero bytes (cut from a
// file that lost bytes while the text was copied) included: its length, not its first zero
// byte, ends it, so that the cells after it keep their place.
TEST(XlsxReport, ATextCellHoldingZeroBytesKeepsTheCellsAfterIt) {
    // The definition alone is enough: the cells below are appended from texts given directly, not
    // from lines of this file.
    const AdisFile file = AdisOfLines({"DN800005"});
    const ReportInput input{file, kDictionary, "tiere.ads"};
    const FieldDefinition name{900008, 6, 0};
    const FieldDefinition number{900004, 5, 1};
    using namespace std::string_view_literals;
    // The sv suffix keeps the whole length of five; a plain C string would end at the first zero
    // byte and the test would miss its point.
    for (const std::string_view text : {"Berta"sv, "Be\0ta"sv, "B\0\0\0a"sv}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        std::string cells;
        // Cells carry no position of their own, so reading has to follow the order of appending:
        // line start, name, number. Each read moves `pos` on to the next.
        xlsx::AppendLineStart(cells, 7, Status::Normal);
        xlsx::AppendFieldCells(cells, input, name, kDictionary.TypeOf(name.element), 0, text);
        xlsx::AppendFieldCells(cells, input, number, kDictionary.TypeOf(number.element), 0,
                               "10000");
        std::size_t pos = 0;
        const xlsx::LineStart line = xlsx::ReadLineStart(cells, pos);
        EXPECT_EQ(line.number, 7u);
        EXPECT_EQ(line.status, Status::Normal);
        const xlsx::Cell first = xlsx::ReadCell(cells, pos);
        ASSERT_EQ(first.tag, xlsx::kText);
        // The library reads a C string: up to the first zero byte.
        EXPECT_EQ(std::string_view(first.text), text.substr(0, text.find('\0')));
        // Before reading on: a wrong length could have taken `pos` past the end.
        ASSERT_LE(pos, cells.size());
        const xlsx::Cell second = xlsx::ReadCell(cells, pos);
        EXPECT_EQ(second.tag, xlsx::kNumber);
        EXPECT_EQ(second.number, 1000.0);
        // Ending exactly at the end shows that no byte was left over or skipped.
        EXPECT_EQ(pos, cells.size());
    }
}

// A file that shrinks after it is read: what it lost reads as zero bytes, which a text cell
// carries like any other byte on both threads, and the workbook ends with the read error
// without replacing anything. Windows refuses to shorten a mapped file.
TEST(XlsxReport, AFileThatShrinksBeforeItIsReportedGivesTheReadError) {
    TempDir dir;
    std::string adis =
        "DN800005" + DefinitionItem(900008, 6, 0) + DefinitionItem(900004, 5, 1) + "\r\n";
    // Each line has 21 bytes, so the file has some 420000, and the cut behind byte 100000 takes
    // away about three quarters, many pages of it.
    for (int i = 0; i < 20000; ++i) adis += "VN800005Berta " + std::to_string(10000 + i) + "\r\n";
    const std::string input = dir.File("tiere.ads");
    WriteBytes(input, adis);
    // Must come before the file is shortened, as the test is about bytes lost between reading and
    // reporting.
    const AdisFile file = ReadAdisFile(input);
    std::error_code shortened;
    // The file ends within a name: the rest of its page reads as zero bytes, and so do the
    // pages after it.
    fs::resize_file(PathOf(input), adis.find("Berta", 100000) + 2, shortened);
    if (shortened) GTEST_SKIP() << "the system keeps a mapped file whole: " << shortened.message();
    const std::string path = dir.File("mappe.xlsx");
    WriteBytes(path, "alt");
    try {
        WriteXlsxReport(ReportInput{file, kDictionary, "tiere.ads"}, path);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        // The error has to name the input as its cause, though it arises while the workbook is
        // written.
        EXPECT_EQ(e.code(), ErrorCode::AdisNotReadable);
        EXPECT_EQ(e.what(), kMsgAdisReadError);
    }
    EXPECT_EQ(ReadBytes(path), "alt");
    // The two entries are the shortened tiere.ads and the old mappe.xlsx.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "no temporary file is left";
}

TEST(XlsxReport, LibreOfficeReadsTheWorkbook) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "soffice is not installed";
    }
    TempDir dir;
    const std::string path = WriteBook(AdisOfLines(OneValueLine(kCellCases)), dir);
    // Every sheet as a CSV file of its own, values as shown.
    std::string output;
    // HOME points to the temporary folder, so that LibreOffice keeps its profile there and the
    // user's own is neither used nor changed.
    const int code = RunCommand(
        "cd '" + dir.Folder() + "' && HOME='" + dir.Folder() +
            "' soffice --headless --convert-to "
            "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1' "
            "mappe.xlsx 2>&1",
        output);
    ASSERT_EQ(code, 0) << output;
    // LibreOffice names each CSV file after the workbook and the sheet.
    const std::string contents = ReadBytes(dir.File("mappe-Inhalt.csv"));
    EXPECT_NE(contents.find("ADIS-Datei,tiere.ads"), std::string::npos) << contents;
    const std::string sheet = ReadBytes(dir.File("mappe-800005 Stammdaten Rind.csv"));
    // Two commas in a row are an empty cell, as after 31.02.2024 for the two blank dates. The
    // value that openpyxl gives as 1e+19 appears in full here, because its format is "0".
    EXPECT_NE(sheet.find("3,Normal,13.03.2024,01.03.1900,28.02.1900,31.12.1899,31.02.2024,,,"
                         "06:42:17,24:60:00,12.34,0.005,0,-1.23,123456789012345,"
                         "10000000000000000000,1234567890123456,\"123456789012345678,90\",,,12A4,"),
              std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("DE 09 341 27856,XYZ,2,weiblich,01,männlich,9,,,ohne Angabe,000123"),
              std::string::npos)
        << sheet;
}

// The program loads libxlsxwriter (and what it needs) only to write a workbook, from a module
// beside it; every other run starts without it.
TEST(XlsxReport, TheProgramLoadsTheLibraryOnlyForAWorkbook) {
    // ldd lists what the program is linked with, not what it loads while running, so a module
    // opened on demand does not appear.
    std::string libraries;
    ASSERT_EQ(RunHofblick({HOFBLICK_EXE}, libraries, "/usr/bin/ldd"), 0);
    EXPECT_EQ(libraries.find("xlsxwriter"), std::string::npos) << libraries;
}

// The library writes a file by its name; a workbook for a pipe goes through a temporary file of
// the system's temporary folder, which is gone afterwards.
TEST(XlsxReport, AWorkbookStreamsIntoAPipe) {
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + SourcePath("data/examples/bestand.ads"),
                           "/OUTFILE=/dev/stdout", "/OUTPUT=XLSX"},
                          output),
              0);
    // The signature that a zip archive's first entry begins with; the workbook must be the first
    // thing on the output, with no message before it.
    EXPECT_EQ(output.substr(0, 4), std::string("PK\x03\x04", 4)) << "a zip file";
    // Zip archives keep the names of their members uncompressed, so a plain search finds the
    // sheet's part.
    EXPECT_NE(output.find("xl/worksheets/sheet1.xml"), std::string::npos);
}

#endif  // HOFBLICK_XLSX

// Stands outside the condition, so that a build with the library reports the test as skipped
// instead of lacking it.
TEST(XlsxReport, WithoutTheLibraryTheKindSaysSo) {
#if HOFBLICK_XLSX
    GTEST_SKIP() << "this program writes workbooks";
#else
    TempDir dir;
    const AdisFile file = AdisOf({"DN800005"});
    try {
        // Goes through the choice by kind, as WriteXlsxWorkbook and its helpers are used only in
        // the other build.
        ReportWriterFor(ReportKind::Xlsx)(ReportInput{file, ElementDictionary(), "tiere.ads"},
                                          dir.File("mappe.xlsx"));
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(),
                     "Diese Ausgabe von Hofblick kann keine Excel-Arbeitsmappen (.xlsx) "
                     "schreiben.");
    }
    // The refusal must come before the output file is created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
#endif
}

}  // namespace hofblick
