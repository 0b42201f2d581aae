// Reading ADIS bytes into sections, value lines and the sort list.
#include <gtest/gtest.h>

#include "adis/adis_reader.h"
#include "adis/conversion_error.h"
#include "adis/element_dictionary.h"
#include "tests/test_support.h"

namespace {

constexpr char kStatusLetters[] = "HNSFD";

// A compact picture of the model: per section "<entity> <status> <Def> {<fields>}" and its value
// lines as "<status>[<field>|<field>]".
std::string Describe(const TADISDatei& file) {
    std::string out;
    for (const TADISAbschnitt& s : file) {
        if (!out.empty()) out += " ; ";
        out += std::to_string(s.DDNr) + " " + kStatusLetters[s.Status] + " '" + s.Def + "' {";
        for (std::size_t i = 0; i < s.Definition.size(); ++i) {
            const TADEDDefinition& d = s.Definition[i];
            out += (i ? "," : "") + std::to_string(d.DDNr) + "/" + std::to_string(d.Lange) + "/" +
                   std::to_string(d.Auflosung);
        }
        out += "}";
        for (const TADEDInhalt& v : s.Inhalt) {
            out += std::string(" ") + kStatusLetters[v.Status] + "[";
            for (std::size_t i = 0; i < v.Wert.size(); ++i) {
                out += (i ? "|" : "") + std::string(v.Wert[i]);
            }
            out += "]";
        }
    }
    return out;
}

std::string Read(std::string_view bytes) {
    TADISDatei file;
    TADISSortInfo sort;
    ReadAdisBytes(bytes, 0, file, sort, false, false, 0);
    return Describe(file);
}

// Reads the bytes handed over in blocks of `block` bytes.
void ReadInBlocks(std::string_view bytes, std::size_t block, TADISDatei& file, TADISSortInfo& sort,
                  std::int32_t userInfo = 0) {
    TAdisReader reader(0, file, sort, false, false, userInfo);
    for (std::size_t i = 0; i < bytes.size(); i += block) reader.Feed(bytes.substr(i, block));
    reader.Finish();
}

std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

const std::string kDef = "DN0001000080000103100800002020";  // fields of 3 and 2 characters

}  // namespace

TEST(AdisReader, ReadsTheFixtures) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string expected;
    };
    const std::string def = kDef + "\r\n";
    const Case cases[] = {
        {"CR LF", def + "VN000100abcde\r\nVD000100fghij\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de] D[fgh|ij]"},
        {"bare LF", kDef + "\nVN000100abcde\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"bare CR", kDef + "\rVN000100abcde\r",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"runs of breaks", kDef + "\r\n\r\n\n\r\rVN000100abcde\n\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"no final break", def + "VN000100abcde",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"Ctrl-Z ends the file", def + "VN000100abcde\r\n\x1AVN000100zzzzz\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"Ctrl-Z inside a line",
         def + "VN000100ab\x1A"
               "cde\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[ab|]"},
        {"blanks kept unformatted", def + "VN000100 a  b\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[ a | b]"},
        {"short value line", def + "VN000100ab\r\nVN000100\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[ab|] N[|]"},
        {"characters after the last field ignored", def + "VN000100abcdeXYZ\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"Windows-1252 decoded, one byte one character", def + "VN000100\xE4\xF6\xFC\xDF\x80\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[äöü|ß€]"},
        {"tab makes a bad line and the rest a line of its own",
         def + "VN000100ab\tVN000100cdefg\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[cde|fg]"},
        {"lower-case letters make bad lines", def + "vN000100abcde\r\nVn000100abcde\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0}"},
        {"all statuses",
         "DH00010000800001010\r\nVH000100a\r\nVN000100b\r\nVS000100c\r\nVF000100d\r\nVD000100e\r\n",
         "100 H '00800001010' {800001/1/0} H[a] N[b] S[c] F[d] D[e]"},
        {"definition shorter than an item", "DN0002000080000\r\nVN000200xyz\r\n",
         "200 N '0080000' {} N[]"},
        {"remainder after the last item", "DN00020000800001010xyz\r\nVN000200q\r\n",
         "200 N '00800001010xyz' {800001/1/0} N[q]"},
        {"items that are not numbers read as 0", "DN000200xx80000a0b100123456789\r\n",
         "200 N 'xx80000a0b100123456789' {0/0/1,123456/78/9}"},
        {"entity number not an integer is 0", "DN 12 4500800001010\r\nVN      a\r\nVN0000b\r\n",
         "0 N '00800001010' {800001/1/0} N[a] N[]"},
        {"short lines", "DN\r\nVN\r\n", "0 N '' {} N[]"},
        {"a repeated definition creates no second section",
         def + "VN000100aaaaa\r\n" + def + "VN000100bbbbb\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[aaa|aa] N[bbb|bb]"},
        {"value before its definition is not stored", "VN000100abcde\r\n" + def,
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0}"},
        {"a new definition of an entity takes the following values",
         def + "VN000100abcde\r\nDN00010000800001010\r\nVN000100fghij\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de] ; 100 N '00800001010' "
         "{800001/1/0} N[f]"},
        {"alternating definitions: the repeated one creates nothing, values go to the latest",
         def + "DN00010000800001010\r\n" + def + "VN000100abcde\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} ; 100 N '00800001010' "
         "{800001/1/0} N[a]"},
        {"C, E and Z lines are ignored",
         def + "CN000000 Kommentar\r\nZN\r\nVN000100abcde\r\nEN\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]"},
        {"empty file", "", ""},
        {"only breaks", "\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes), c.expected);
    }
}

TEST(AdisReader, TenBadLinesInARowDiscardEverything) {
    const std::string valid = kDef + "\nVN000100abcde\n";
    const std::string bad = "XX\n";
    struct Case {
        std::string name;
        std::string bytes;
        bool kept;
    };
    const Case cases[] = {
        {"nine bad lines are tolerated", valid + Repeat(bad, 9), true},
        {"the tenth discards earlier sections", valid + Repeat(bad, 10), false},
        {"a stored value line starts the count again",
         valid + Repeat(bad, 9) + "VN000100x\n" + Repeat(bad, 9), true},
        {"a definition line starts the count again",
         valid + Repeat(bad, 9) + kDef + "\n" + Repeat(bad, 9), true},
        {"unstored value lines count", valid + Repeat("VN000999abc\n", 10), false},
        {"C, E and Z lines neither reset nor count",
         valid + Repeat(bad, 5) + "CN\nEN\nZN\n" + Repeat(bad, 5), false},
        {"C lines alone are harmless", valid + Repeat("CN000000 x\n", 30), true},
        {"nine bad lines and a final CR LF make ten", valid + Repeat("XX\r\n", 9), false},
        {"nine bad lines and a final bare LF stay nine", valid + Repeat("XX\n", 9), true},
        {"control characters are bad lines", valid + Repeat("\x01", 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TADISDatei file;
        TADISSortInfo sort;
        ReadAdisBytes(c.bytes, 0, file, sort, false, false, 0);
        EXPECT_EQ(!file.empty(), c.kept);
        EXPECT_EQ(!sort.empty(), c.kept);
    }
}

TEST(AdisReader, ResultDoesNotDependOnHowTheBytesArrive) {
    const std::string bytes = kDef +
                              "\r\nVN000100\xE4"
                              "bcde\r\nXX\r\nDN00020000800001010\r\nVD000200q\r\n" +
                              "VN000100fghij\r\r\n\x1AVN000100zzzzz";
    TADISDatei whole;
    TADISSortInfo wholeSort;
    ReadAdisBytes(bytes, 0, whole, wholeSort, false, false, 7);
    for (std::size_t block = 1; block <= 7; ++block) {
        SCOPED_TRACE(block);
        TADISDatei file;
        TADISSortInfo sort;
        ReadInBlocks(bytes, block, file, sort, 7);
        EXPECT_EQ(file, whole);
        EXPECT_EQ(sort, wholeSort);
    }
    EXPECT_EQ(whole[0].Inhalt[0].UserInfo, 7);
}

TEST(AdisReader, AnOverlongLineIsABadLineWhateverItsBlocks) {
    // A value line of 17 MiB: far beyond any ADIS line, so a bad line, and not kept in memory.
    const std::string huge = "VN000100" + std::string(17u << 20, 'a');
    const std::string bytes = kDef + "\n" + huge + "\nVN000100bcdef\n" + Repeat(huge + "\n", 9);
    for (std::size_t block : {std::size_t{1} << 20, bytes.size()}) {
        SCOPED_TRACE(block);
        TADISDatei file;
        TADISSortInfo sort;
        ReadInBlocks(bytes, block, file, sort);
        EXPECT_EQ(Describe(file),
                  "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[bcd|ef]");
    }
    TADISDatei file;
    TADISSortInfo sort;
    ReadAdisBytes(kDef + "\n" + Repeat(huge + "\n", 10), 0, file, sort, false, false, 0);
    EXPECT_TRUE(file.empty()) << "ten overlong lines in a row discard the file";
}

TEST(AdisReader, SortListKeepsFileOrderAcrossSections) {
    const std::string bytes =
        "DN00000100800001010\nDN00000200800001010\nVN000002a\nVN000001b\nVN000002c\n";
    TADISDatei file;
    TADISSortInfo sort;
    ReadAdisBytes(bytes, 0, file, sort, false, false, 0);
    const TADISSortInfo expected = {{1, 0}, {0, 0}, {1, 1}};
    EXPECT_EQ(sort, expected);
}

TEST(AdisReader, AppendReadsOnTopOfTheModel) {
    TADISDatei file;
    TADISSortInfo sort;
    ReadAdisBytes("DN00000100800001010\nVN000001a\n", 0, file, sort, false, false, 0);
    ReadAdisBytes("VN000001b\nDN00000100800001010\nDN00000200800001010\nVN000002c\n", 0, file, sort,
                  true, false, 0);
    EXPECT_EQ(Describe(file),
              "1 N '00800001010' {800001/1/0} N[a] N[b] ; 2 N '00800001010' {800001/1/0} N[c]");
    const TADISSortInfo expected = {{0, 0}, {0, 1}, {1, 0}};
    EXPECT_EQ(sort, expected);
    ReadAdisBytes("DN00000300800001010\n", 0, file, sort, false, false, 0);
    EXPECT_EQ(file.size(), 1u) << "without append the model is emptied first";
}

TEST(AdisReader, FormatsValuesByElementType) {
    LoadDictionary({"800001D  Datum", "800002N  Menge"});
    TADISDatei file;
    TADISSortInfo sort;
    ReadAdisBytes("DN000100008000010800080000206200800003030\nVN00010020241231001234 ab\n",
                  foDecodeEarTags, file, sort, false, true, 0);
    EXPECT_EQ(Describe(file),
              "100 N '008000010800080000206200800003030' {800001/8/0,800002/6/2,800003/3/0} "
              "N[31.12.2024| 12,34|ab]");
}

TEST(AdisReader, FileOpenAndReadErrors) {
    TempDir dir;
    TADISDatei file = {TADISAbschnitt{}};
    TADISSortInfo sort = {{0, 0}};
    EXPECT_FALSE(ReadAdisFile(dir.File("fehlt.ads"), 0, file, sort, false, true, 0));
    EXPECT_TRUE(file.empty());
    EXPECT_TRUE(sort.empty());

    // A folder opens but cannot be read: an error that names it.
    EXPECT_THROW(ReadAdisFile(dir.Folder(), 0, file, sort, false, true, 0), ConversionError);

    WriteBytes(dir.File("a.ads"), kDef + "\r\nVN000100abcde\r\n");
    EXPECT_TRUE(ReadAdisFile(dir.File("a.ads"), 0, file, sort, false, false, 0));
    EXPECT_EQ(file.size(), 1u);
}
