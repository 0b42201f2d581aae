// Reading ADIS bytes into sections and the runs of their value lines.
#include <gtest/gtest.h>

#include "adis/adis_reader.h"
#include "base/error.h"
#include "fuzz/reference_reader.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// The picture of what the reader makes of the bytes; the plain reference reading must agree.
std::string Read(std::string_view bytes) {
    // EXPECT_EQ records a difference and lets the test go on, so the reader's picture is returned
    // even then and the caller still compares it with the expected text.
    const std::string picture = reference::Describe(ReadAdisBytes(std::string(bytes)));
    EXPECT_EQ(reference::Read(bytes), picture) << "the reference reading differs";
    return picture;
}

// A count of 0 gives an empty string. The tests use it to build streaks of bad lines and field
// contents of an exact length.
std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// After "DN" and the six-character entity 000100 come items of 11 characters: two leading
// characters, a six-character number, a two-character length and one last digit. "00800001031" is
// thus item 800001 with length 3 and last digit 1, and "00800002020" is item 800002 with length 2
// and last digit 0.
const std::string kDef = "DN0001000080000103100800002020";  // fields of 3 and 2 characters

}  // namespace

// Compares pictures in a compact notation: entity, status letter, the definition's text in quotes,
// then number/length/last digit of its items in braces. A status letter with the fields in
// brackets follows for each stored value line, the fields parted by "|", and " ; " parts two
// sections. Every case also passes through the reference reading in Read.
TEST(AdisReader, ReadsTheFixtures) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string expected;
    };
    // Most cases start from this CR LF form; those about other line ends build on kDef and add
    // their own breaks.
    const std::string def = kDef + "\r\n";
    // The item layout explains the odder cases. In "xx80000a0-1" the number "80000a" and the
    // length "0-" are no integers and become 0, while the last digit stays 1, which gives 0/0/1.
    // In "00     1 32" the number is "     1", the length " 3" and the last digit 2, which gives
    // 1/3/2: blanks on the left are allowed. A blank on the right is not, so the length "3 " reads
    // as 0.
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
        {"items that are not numbers read as 0", "DN000200xx80000a0-100123456789\r\n",
         "200 N 'xx80000a0-100123456789' {0/0/1,123456/78/9}"},
        // Items of lengths 2S, aa, Zz, 09 and 0A.
        {"lengths over 99 in base 36, letters of either case",
         "DN000300008000012S000800002aa000800003Zz000800004090008000050A0\r\nVN000300" +
             Repeat("a", 100) + Repeat("b", 370) + Repeat("c", 1295) + "dddddddddeeeeeeeeeef\r\n",
         "300 N '008000012S000800002aa000800003Zz000800004090008000050A0' "
         "{800001/100/0,800002/370/0,800003/1295/0,800004/9/0,800005/10/0} N[" +
             Repeat("a", 100) + "|" + Repeat("b", 370) + "|" + Repeat("c", 1295) +
             "|ddddddddd|eeeeeeeeee]"},
        {"entity number not an integer is 0", "DN 12 4500800001010\r\nVN      a\r\nVN0000b\r\n",
         "0 N '00800001010' {800001/1/0} N[a] N[]"},
        {"short lines", "DN\r\nVN\r\n", "0 N '' {} N[]"},
        {"numbers padded with blanks on the left", "DN   10000     1 32\r\nVN   100abcde\r\n",
         "100 N '00     1 32' {1/3/2} N[abc]"},
        {"a header whose field length is padded with a blank",
         "DH9900010090000624000900008 80\r\nVH990001MELKSYSTEM 4.2 DE       6.40    \r\n",
         "990001 H '0090000624000900008 80' {900006/24/0,900008/8/0} H[MELKSYSTEM 4.2 DE       "
         "|6.40    ]"},
        {"trailing blanks, blanks alone and signs are not integers",
         "DN100   008000013 100      02 00-80000+21\r\n",
         "0 N '008000013 100      02 00-80000+21' {800001/0/1,0/2/0,0/0/1}"},
        {"a UTF-8 byte order mark: UTF-8, lengths count characters",
         "\xEF\xBB\xBF" + def + "VN000100\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\r\n",
         "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[äöü|ß€]"},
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

// Two digits are a decimal length; as soon as a letter takes part, the two characters are a base
// 36 number. "2S" is 2 * 36 + 28 = 100 and "ZZ" is 35 * 36 + 35 = 1295, the largest length that
// two characters can hold.
TEST(AdisReader, FieldLengthsInDecimalAndBase36) {
    struct Case {
        std::string_view text;
        std::optional<std::int32_t> length;
        std::optional<std::string> written;  // what a writer puts for that length
    };
    // Reading and writing are not mirror images: lengths up to 99 are written in decimal, so "0A"
    // reads as 10 but is written "10", and "1z" reads as 71 but is written "71". Letters are
    // written in upper case. Text that is not exactly a length, such as "8 " or the single
    // character "A", gives nothing rather than 0.
    const Case cases[] = {
        {"08", 8, "08"},          {" 8", 8, "08"},
        {"99", 99, "99"},         {"2S", 100, "2S"},
        {"2s", 100, "2S"},        {"AA", 370, "AA"},
        {"aA", 370, "AA"},        {"ZZ", 1295, "ZZ"},
        {"0A", 10, "10"},         {"1z", 71, "71"},
        {"8 ", std::nullopt, {}}, {"  ", std::nullopt, {}},
        {"-1", std::nullopt, {}}, {"\xC4!", std::nullopt, {}},
        {"A", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFieldLength(c.text), c.length);
        // Where the text is no length there is nothing to write back, so the empty `written` of
        // those cases is not compared.
        if (c.length) {
            EXPECT_EQ(FieldLengthText(*c.length), c.written);
        }
    }
    // One more than "ZZ", so it would need a third character.
    EXPECT_EQ(FieldLengthText(1296), std::nullopt);
    EXPECT_EQ(FieldLengthText(-1), std::nullopt);
    // In base 36, 108 is 3 * 36 + 0, whose two characters are both digits. A reader would take
    // them for a decimal length, so the writer must refuse instead of producing a wrong field
    // length.
    EXPECT_EQ(FieldLengthText(108), std::nullopt);  // "30" is thirty
    EXPECT_EQ(FieldLengthText(333), std::nullopt);  // "99"
    int written = 0;
    // Goes through the whole range to show that whatever can be written reads back as the same
    // length. The assertion stops at the first mismatch.
    for (std::int32_t length = 0; length <= 1295; ++length) {
        if (const std::optional<std::string> text = FieldLengthText(length)) {
            ASSERT_EQ(ParseFieldLength(*text), length);
            ++written;
        }
    }
    // The gaps arise where the first character is 3 to 9 and the second is a digit too: seven
    // first characters with ten lengths each, so 1226 lengths remain. First characters 0 to 2
    // leave no gap, because "20" to "29" would stand for 72 to 81, which are written in decimal
    // anyway.
    EXPECT_EQ(written, 1296 - 7 * 10);  // 108-117, 144-153, …, 324-333 cannot be written
}

TEST(AdisReader, TenBadLinesInARowDiscardEverything) {
    // Ends with a stored value line, so the count of bad lines stands at zero when a case appends
    // its own lines.
    const std::string valid = kDef + "\nVN000100abcde\n";
    const std::string bad = "XX\n";
    struct Case {
        std::string name;
        std::string bytes;
        bool kept;
    };
    // The limit concerns bad lines in a row, so 9 + 9 with a stored value line or a definition
    // between them is kept, while 5 + 5 with C, E and Z lines between them adds up to ten. A value
    // line for entity 000999 counts as bad because no definition precedes it. After a final CR LF
    // one more, empty line is read and counts too, hence nine "XX" lines with CR LF reach ten and
    // nine with a bare LF do not.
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
        const AdisFile file = ReadAdisBytes(c.bytes);
        EXPECT_EQ(!file.empty(), c.kept);
        // Runs are stored beside the sections, so discarding the file must empty both.
        EXPECT_EQ(!file.runs.empty(), c.kept);
    }
}

TEST(AdisReader, AnOverlongLineIsABadLine) {
    // A value line of 17 MiB: far beyond any ADIS line, so a bad line.
    const std::string huge = "VN000100" + std::string(17u << 20, 'a');
    // Ten overlong lines occur here, but the stored value line after the first starts the count
    // again, and the remaining nine stay below the limit. The first one also shows that reading
    // resumes correctly at the next line.
    EXPECT_EQ(Read(kDef + "\n" + huge + "\nVN000100bcdef\n" + Repeat(huge + "\n", 9)),
              "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[bcd|ef]");
    EXPECT_TRUE(ReadAdisBytes(kDef + "\n" + Repeat(huge + "\n", 10)).empty())
        << "ten overlong lines in a row discard the file";
}

// Value lines one line end apart make one run; anything else between them starts a new one. Line
// numbers count physical lines (CR LF, LF and a lone CR each end one).
TEST(AdisReader, RunsKeepFileOrderAndLineNumbers) {
    // Entity 000001 becomes section 0 and entity 000002 section 1, in the order of their
    // definitions.
    const AdisFile file = ReadAdisBytes(
        "DN00000100800001010\r\n"     // 1
        "DN00000200800001010\r\n"     // 2
        "VN000001a\r\n"               // 3  run 0
        "VN000001b\r\n"               // 4  run 0
        "VN000002c\n"                 // 5  run 1 (another section)
        "VN000002d\r"                 // 6  run 1 (a lone CR is one line end)
        "VD000002e\r\n"               // 7  run 2 (another status)
        "\r\n"                        // 8  an empty line
        "VD000002f\r\n"               // 9  run 3
        "CN000000 x\r\n"              // 10
        "VD000002g\tVD000002h\r\n");  // 11  bad line, then run 4
    struct Expected {
        std::uint32_t section, firstLine, count;
        Status status;
    };
    const Expected expected[] = {{0, 3, 2, Status::Normal},
                                 {1, 5, 2, Status::Normal},
                                 {1, 7, 1, Status::Deletion},
                                 {1, 9, 1, Status::Deletion},
                                 {1, 11, 1, Status::Deletion}};
    // Has to be an assertion, since the loop below indexes `expected` by the position in
    // file.runs.
    ASSERT_EQ(file.runs.size(), std::size(expected));
    for (std::size_t i = 0; i < file.runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.runs[i].section, expected[i].section);
        EXPECT_EQ(file.runs[i].firstLine, expected[i].firstLine);
        EXPECT_EQ(file.runs[i].count, expected[i].count);
        EXPECT_EQ(file.runs[i].status, expected[i].status);
    }
    // Copies a section's run indices into a plain vector, so that they can be compared with a
    // literal list and printed when they differ.
    const auto runsOf = [&](std::size_t s) {
        return std::vector<std::uint32_t>(file.sections[s].runs.begin(),
                                          file.sections[s].runs.end());
    };
    EXPECT_EQ(runsOf(0), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(runsOf(1), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // The counts of runs 1 to 4 added up: 2 + 1 + 1 + 1.
    EXPECT_EQ(file.sections[1].valueLines, 5u);
    EXPECT_EQ(file.sections[1].definitionLine, 2u);
    std::string lines;
    file.ForEachLine(file.sections[1], [&](const ValueLine& line) {
        lines += std::to_string(line.number) + ":" + std::string(line.data) + " ";
    });
    EXPECT_EQ(lines, "5:c 6:d 7:e 9:f 11:h ");
}

// Where the cuts fall is left open; the test demands just that there is more than one piece and
// that the pieces join without a gap or an overlap.
TEST(AdisReader, ALongRunIsCutIntoPieces) {
    const AdisFile file = ReadAdisBytes(kDef + "\n" + Repeat("VN000100abcde\n", 1500));
    ASSERT_GT(file.runs.size(), 1u);
    std::uint64_t lines = 0;
    std::uint32_t next = 2;
    for (const LineRun& run : file.runs) {
        EXPECT_EQ(run.firstLine, next);
        next += run.count;
        lines += run.count;
    }
    EXPECT_EQ(lines, 1500u);
}

TEST(AdisReader, TellsItsListenerWhatItSkips) {
    struct Recorder : ReaderListener {
        std::string seen;
        // `begin` and `end` are byte offsets into the input, with `end` just behind the line's
        // last character and before its line break. The reason is written as its number, so
        // reordering the values of BadLineReason changes the expected texts below.
        void OnBadLine(std::uint32_t line, std::uint64_t begin, std::uint64_t end,
                       BadLineReason reason) override {
            seen += "bad " + std::to_string(line) + " " + std::to_string(begin) + "-" +
                    std::to_string(end) + " " + std::to_string(static_cast<int>(reason)) + "; ";
        }
        void OnOtherLine(std::uint32_t line, char kind, std::uint64_t, std::uint64_t) override {
            seen += "other " + std::to_string(line) + " " + kind + "; ";
        }
        void OnRejected(std::uint32_t line) override {
            seen += "rejected " + std::to_string(line) + "; ";
        }
    } recorder;
    ReadAdis(InputBytes::FromString("XN\nVx\nVN000001a\nCN\nab\tc\n"), &recorder);
    EXPECT_EQ(recorder.seen,
              "bad 1 0-2 0; bad 2 3-5 1; bad 3 6-15 2; other 4 C; bad 5 19-21 3; bad 5 22-23 0; ");
    // The recorder appends to its text, so it is emptied before each further input.
    recorder.seen.clear();
    ReadAdis(InputBytes::FromString("CN\r\n"), &recorder);
    EXPECT_EQ(recorder.seen, "other 1 C; bad 2 4-4 5; ") << "the read after a final CR LF";
    recorder.seen.clear();
    // The status letter is checked before the kind of line is turned down: "Rx" gets reason 1 like
    // "Vx" above, whereas "RN" and "QN" with a valid status get reason 6.
    ReadAdis(InputBytes::FromString("RN000001\nRx\nQN\n"), &recorder);
    EXPECT_EQ(recorder.seen, "bad 1 0-8 6; bad 2 9-11 1; bad 3 12-14 6; ")
        << "request and other lines of ISO 11787 are skipped, a bad status is a bad status";
    recorder.seen.clear();
    ReadAdis(InputBytes::FromString("DN000001\n" + Repeat("RN000001\n", 9) + "VN000001\n" +
                                    Repeat("SN000001\n", 10) + "VN000001\n"),
             &recorder);
    EXPECT_NE(recorder.seen.find("rejected 12; "), std::string::npos)
        << "they count towards ten bad lines in a row";
    recorder.seen.clear();
    ReadAdis(InputBytes::FromString("DN000001\n" + Repeat("X\n", 10) + "X\n"), &recorder);
    EXPECT_NE(recorder.seen.find("bad 11 "), std::string::npos);
    EXPECT_NE(recorder.seen.find("rejected 2; "), std::string::npos);
    EXPECT_EQ(recorder.seen.find("bad 12 "), std::string::npos) << "reading stops";
}

TEST(AdisReader, FileOpenAndReadErrors) {
    TempDir dir;
    // Caught by hand rather than with EXPECT_THROW, because the code and the message of the error
    // are checked as well. ADD_FAILURE covers the case that nothing is thrown.
    try {
        ReadAdisFile(dir.File("fehlt.ads"));
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.code(), ErrorCode::AdisNotReadable);
        EXPECT_EQ(e.what(), kMsgAdisNotReadable);
    }

    // A folder opens but cannot be read: an error that names it.
    EXPECT_THROW(ReadAdisFile(dir.Folder()), ConversionError);

    // The way through a file on disk must give the same picture as the same bytes handed over in
    // memory.
    WriteBytes(dir.File("a.ads"), kDef + "\r\nVN000100abcde\r\n");
    const AdisFile file = ReadAdisFile(dir.File("a.ads"));
    EXPECT_EQ(reference::Describe(file),
              "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]");
}

}  // namespace hofblick
