// Reading a file in pieces on several threads makes the same model as the single pass: the same
// sections in the same order, the same runs with their line numbers, the same rejection, with a
// piece border between any two lines.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>

#include "adis/adis_reader.h"
#include "adis/conversion_progress.h"
#include "platform/input_bytes.h"

namespace hofblick {

namespace {

// Everything of the model that a report may look at, as text, so that a difference shows where.
std::string Describe(const AdisFile& file) {
    // Two models count as equal in these tests when this text is equal, so a member added to
    // AdisFile, Section or LineRun goes uncompared until it is printed here. Enumerations are
    // printed as their numbers.
    std::ostringstream out;
    out << "encoding " << static_cast<int>(file.encoding) << "\n";
    for (std::size_t s = 0; s < file.sections.size(); ++s) {
        const Section& section = file.sections[s];
        // The definition stands in quotes so that blanks at its ends show in a failure message.
        out << "section " << s << " entity " << section.entity << " status "
            << static_cast<int>(section.status) << " line " << section.definitionLine << " '"
            << section.definition << "' values " << section.valueLines << " fields";
        for (const FieldDefinition& field : section.fields)
            out << " " << field.element << "/" << field.length << "/" << field.decimals;
        out << " runs";
        // The runs a section lists and, further down, the section each run names are printed
        // separately, so pieces joined with only one of the two directions right still fail.
        for (std::uint32_t r : section.runs) out << " " << r;
        out << "\n";
    }
    // The values themselves are not printed; offset, first line and count tell which lines a run
    // covers. The encoding is printed for each run besides the file's, because one file can mix
    // them.
    for (const LineRun& run : file.runs) {
        out << "run at " << run.offset << " line " << run.firstLine << " count " << run.count
            << " section " << run.section << " status " << static_cast<int>(run.status)
            << " encoding " << static_cast<int>(run.encoding) << "\n";
    }
    return out.str();
}

std::string Repeat(const std::string& text, int times) {
    // With zero or fewer `times` the result is empty.
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Value lines of entity 100 numbered from `first`, with the line end `end`.
std::string Values(int first, int count, const std::string& end, char status = 'N') {
    std::string out;
    for (int i = first; i < first + count; ++i) {
        // The remainder keeps the number to five digits, so the subtraction below cannot wrap
        // around: 42 becomes 00042, and 100000 starts again at 00000. `first` must not be
        // negative, or a minus sign would land among the digits.
        std::string number = std::to_string(i % 100000);
        number.insert(0, 5 - number.size(), '0');
        // Number 7 with status N gives VN00010000007 and then `end`. The last line gets its end
        // too, so the next part of a case can be appended directly.
        out += std::string("V") + status + "000100" + number + end;
    }
    return out;
}

// The definitions and the bad line carry no line end; each case adds its own, since some results
// depend on which one it is. A and B share an entity, so the lines of Values() fit under either.
const std::string kDefA = "DN000100000080000501";  // entity 100, one field of 5 characters
const std::string kDefB = "DN000100000080000301";  // entity 100, another definition
const std::string kDefC = "DN000200000080000201";  // entity 200
const std::string kBad = "X bad line";

struct Case {
    const char* name;
    // The whole input file, byte for byte, with its line ends, control characters and any byte
    // order mark.
    std::string bytes;
    std::size_t sections;  // what the single pass makes of them, so that no case is empty by
    std::size_t runs;      // mistake
};

// Several cases sit on both sides of one limit: nine bad lines in a row are tolerated, ten end the
// reading and leave no sections and no runs. Value lines without a definition count towards it, so
// 3 bad lines and 7 such lines make ten, and so does the empty end after nine bad lines. A good
// line starts the count afresh, even a definition that only repeats an earlier one. Pieces must
// carry this count across their borders to reach the same verdict.
std::vector<Case> Cases() {
    const std::string crlf = "\r\n";
    // The two numbers are sections, then runs. A repeated definition goes back to its section: the
    // first case has seven definition lines but only three different ones, hence 3 sections, and
    // its value lines fall into 7 runs. A run also ends without a new definition, as when the
    // status changes: two N, two D and two N lines make 3 runs. Long stretches are split as well:
    // 1300, 1 and 700 value lines make 6 runs.
    return {
        {"definitions that repeat and alternate",
         kDefA + crlf + Values(0, 3, crlf) + kDefB + crlf + Values(3, 2, crlf) + kDefA + crlf +
             Values(5, 2, crlf) + kDefC + crlf + "VN00020012\r\n" + Values(7, 2, crlf) + kDefB +
             crlf + kDefA + crlf + Values(9, 3, crlf) + kDefC + crlf + "VN00020034\r\n",
         3, 7},
        {"value lines before any definition",
         Values(0, 3, crlf) + "VN00020012\r\n" + kDefA + crlf + Values(3, 2, crlf) +
             "VN00020034\r\n" + kDefC + crlf + "VN00020056\r\n",
         2, 2},
        {"nine bad lines, then a good one",
         kDefA + crlf + Repeat(kBad + crlf, 9) + Values(0, 1, crlf) + Repeat(kBad + crlf, 9) +
             kDefA + crlf + Values(1, 2, crlf),
         1, 2},
        {"nine bad lines and value lines without definition, then a good one",
         kDefA + crlf + Repeat(kBad + crlf, 5) + "VN00020012\r\nVN00020012\r\n" +
             Repeat(kBad + crlf, 2) + kDefC + crlf + "VN00020012\r\n",
         2, 1},
        {"ten bad lines end the reading",
         kDefA + crlf + Values(0, 4, crlf) + Repeat(kBad + crlf, 10) + kDefA + crlf +
             Values(4, 2, crlf),
         0, 0},
        {"ten value lines without definition end the reading",
         kDefA + crlf + Values(0, 2, crlf) + Repeat(kBad + crlf, 3) + Repeat("VN00020012\r\n", 7) +
             kDefC + crlf + "VN00020012\r\n",
         0, 0},
        {"nine bad lines and the empty end",
         kDefA + crlf + Values(0, 2, crlf) + Repeat(kBad + crlf, 9), 0, 0},
        {"nine bad lines and a Ctrl-Z after the last line end",
         kDefA + crlf + Values(0, 2, crlf) + Repeat(kBad + "\n", 9) + "\x1A" + Values(2, 2, crlf),
         1, 1},
        {"nine bad lines with CR LF and a Ctrl-Z after the last line end",
         kDefA + crlf + Values(0, 2, crlf) + Repeat(kBad + crlf, 9) + "\x1A" + Values(2, 2, crlf),
         0, 0},
        {"a repeated definition ends a row of bad lines",
         kDefA + crlf + Values(0, 2, crlf) + Repeat(kBad + crlf, 6) + kDefA + crlf +
             Repeat(kBad + crlf, 3) + kDefA + crlf + Repeat(kBad + crlf, 6) + Values(2, 2, crlf) +
             Repeat(kBad + crlf, 9) + kDefA + crlf + Repeat(kBad + crlf, 9) + Values(4, 1, crlf),
         1, 3},
        {"LF, CR and CR LF, and runs of them",
         kDefA + "\n" + Values(0, 3, "\n") + Values(3, 3, "\r") + Values(6, 3, "\r\n") +
             Values(9, 2, "\n\n") + Values(11, 2, "\r\r\n") + Values(13, 2, "\n\r"),
         1, 6},
        {"statuses cut runs",
         kDefA + crlf + Values(0, 2, crlf, 'N') + Values(2, 2, crlf, 'D') + Values(4, 2, crlf, 'N'),
         1, 3},
        {"long runs are cut as the single pass cuts them",
         kDefA + crlf + Values(0, 1300, crlf) + kDefC + crlf + "VN00020012\r\n" +
             Values(1300, 700, "\n"),
         2, 6},
        {"a Ctrl-Z ends the file",
         kDefA + crlf + Values(0, 3, crlf) + "VN000100ab\x1A" + Values(3, 3, crlf) + kDefC + crlf,
         1, 1},
        {"a last line without line end", kDefA + crlf + Values(0, 3, crlf) + "VN00010099", 1, 1},
        {"control characters inside lines",
         kDefA + crlf + Values(0, 2, crlf) + "VN000100a\x01VN00010012\r\n" + Values(2, 2, crlf) +
             "C comment\x02\r\n" + Values(4, 1, crlf),
         1, 3},
        {"comment and other lines between value lines",
         kDefA + crlf + Values(0, 2, crlf) + "CN000000 comment\r\n" + Values(2, 2, crlf) +
             "EN\r\nZN\r\nRN000100 request\r\n" + Values(4, 1, crlf),
         1, 3},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF" + kDefA + crlf + "VN000100\xC3\xA4\xC3\xB6\xC3\xBC\r\n" +
             Values(0, 3, crlf) + kDefC + crlf + "VN000200\xC3\x9F\r\n",
         2, 2},
        {"UTF-8 without a byte order mark",
         kDefA + crlf + Values(0, 3, crlf) + "VN000100\xC3\xA4\xC3\xB6\xE2\x82\xAC\r\n" +
             Values(3, 3, crlf) + "VN000100\xF0\x9F\x90\x84\r\n" + Values(6, 3, crlf),
         1, 1},
        // A Windows-1252 file whose first value line is UTF-8: that line is a run of its own.
        {"UTF-8, then a byte that is none, far into the file",
         kDefA + crlf + "VN000100\xC3\xA4\r\n" + Values(0, 20, crlf) + "VN000100\xE4\r\n" +
             Values(20, 3, crlf),
         1, 2},
        {"lines of UTF-8 and of Windows-1252 alternating",
         kDefA + crlf + "VN000100\xC3\xA4\r\n" + "VN000100\xE4\r\n" + "VN000100\xC3\xA4\r\n" +
             Values(0, 3, crlf) + "VN000100\xE2\x82\xAC\r\n",
         1, 5},
        {"UTF-8, and a byte that is none after a Ctrl-Z",
         kDefA + crlf + "VN000100\xC3\xA4\r\n" + Values(0, 20, crlf) + "\x1A\r\n" +
             "VN000100\xE4\r\n" + Values(20, 3, crlf),
         1, 1},
        {"a UTF-8 sequence cut by a line feed",
         kDefA + crlf + Values(0, 3, crlf) + "VN000100\xC3\n\xA4" + Values(3, 3, crlf), 1, 2},
    };
}

TEST(AdisPieces, EqualTheSinglePassAtEveryBorder) {
    for (const Case& c : Cases()) {
        const std::shared_ptr<const InputBytes> bytes = InputBytes::FromString(c.bytes);
        // One piece on one thread is the single pass that the other readings are measured against.
        const AdisFile single = ReadAdisInPieces(bytes, 1, 1);
        EXPECT_EQ(single.sections.size(), c.sections) << c.name;
        EXPECT_EQ(single.runs.size(), c.runs) << c.name;
        // The code page found, and each chosen one.
        for (const std::optional<TextEncoding> codePage :
             {std::optional<TextEncoding>(), std::optional(TextEncoding::Utf8),
              std::optional(TextEncoding::Windows1252)}) {
            const std::string expected =
                Describe(ReadAdis(bytes, nullptr, nullptr, ValueLines::Keep, codePage));
            // `single` was read without a chosen code page, so it is comparable only in the round
            // that chooses none.
            if (!codePage) {
                EXPECT_EQ(Describe(single), expected) << c.name;
            }
            // As many pieces as bytes: a border before every line that may begin one, and
            // fewer pieces for the borders to fall in other combinations.
            for (std::size_t pieces : {std::size_t{2}, std::size_t{3}, std::size_t{5},
                                       std::size_t{7}, std::size_t{16}, c.bytes.size()}) {
                // One thread tests the joining of the pieces alone, three add the pieces being
                // read at the same time. Each case is read 3 x 6 x 2 = 36 times here, in up to as
                // many pieces as it has bytes, so cases are best kept short.
                for (unsigned threads : {1u, 3u}) {
                    // The message shows -1 where the code page was left to the reader to find.
                    EXPECT_EQ(Describe(ReadAdisInPieces(bytes, pieces, threads, codePage)),
                              expected)
                        << c.name << ", " << pieces << " pieces on " << threads
                        << " threads, code page " << (codePage ? static_cast<int>(*codePage) : -1);
                }
            }
        }
    }
}

// A file large enough for ReadAdis to read it in pieces of its own choice.
std::string LargeFile() {
    std::string bytes;
    // The size is tested before a block is added, so the file ends with a whole block, at or just
    // above 9 MiB.
    for (int block = 0; bytes.size() < (9u << 20); ++block) {
        bytes += (block % 3 == 0 ? kDefA : kDefB) + "\r\n" + Values(block, 40, "\r\n");
        // A single bad line after every seventh block is followed by a good definition, so the row
        // of bad lines never gets near ten.
        if (block % 7 == 0) bytes += kBad + "\r\n";
    }
    return bytes;
}

TEST(AdisPieces, ReadAdisOfALargeFileEqualsTheSinglePass) {
    const std::shared_ptr<const InputBytes> bytes = InputBytes::FromString(LargeFile());
    const AdisFile single = ReadAdisInPieces(bytes, 1, 1);
    // More than 15,000 definition lines, but only two different ones, so every piece has to find
    // its way back to the same two sections.
    EXPECT_EQ(single.sections.size(), 2u);
    EXPECT_EQ(Describe(ReadAdis(bytes)), Describe(single));
}

// Checks each progress report and asks for a stop after a set number of questions. Its members are
// plain, so calls to it must not overlap.
class StopAfter : public ConversionProgress {
  public:
    explicit StopAfter(int calls) : calls_(calls) {}
    void Advance(Phase phase, std::uint64_t done, std::uint64_t total) override {
        EXPECT_EQ(phase, Phase::Reading);
        EXPECT_LE(done, total);
        // Keeps the latest report, not the largest, so the test sees what the reading reported
        // last.
        last_ = done;
    }
    // Answers no `calls` times and yes from then on: with 2 the count goes to 1, 0 and -1, and the
    // third question stops the reading. With 0 the first one does.
    bool StopRequested() override { return --calls_ < 0; }
    std::uint64_t last_ = 0;

  private:
    int calls_;
};

TEST(AdisPieces, ReportProgressAndStopWhenAsked) {
    const std::shared_ptr<const InputBytes> bytes = InputBytes::FromString(LargeFile());
    // Over a billion questions may be asked before this one says stop.
    StopAfter never(1 << 30);
    const AdisFile file = ReadAdis(bytes, nullptr, &never);
    // The last report must cover the whole file, although it was read in pieces.
    EXPECT_EQ(never.last_, bytes->View().size());
    EXPECT_EQ(file.sections.size(), 2u);
    // The reader must ask at least once for this to have an effect, and the stop must reach the
    // caller as an exception, not as a partial model.
    StopAfter once(0);
    EXPECT_THROW(ReadAdis(bytes, nullptr, &once), ConversionCancelled);
}

}  // namespace

}  // namespace hofblick
