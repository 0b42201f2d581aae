// Memory on hostile ADIS files: a file of many small sections (each definition line 21 bytes)
// may cost the program the input plus a few hundred bytes per section, whatever it writes, and
// so may the viewer; a very long line costs a bounded buffer. Peak memory is the resident set
// of a child process (getrusage), compared with the same run on a file of one section, so that
// what the program needs whatever its input drops out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/file_check.h"
#include "adis/viewer_model.h"
#include "test_support.h"

namespace hofblick {

namespace {

// What a section may cost beyond the input's bytes.
constexpr long kBytesPerSection = 256;
// Sections of the hostile files: enough that a kilobyte per section shows, few enough that the
// test stays quick.
constexpr int kSections = 100000;

// The bytes of `count` definition lines that differ from each other (entity and element vary
// together), each followed by a value line with `withValues`.
std::string ManySections(int count, bool withValues) {
    std::string bytes;
    char line[64];
    for (int i = 0; i < count; ++i) {
        const int entity = 100000 + i % 900000;
        std::snprintf(line, sizeof line, "DN%06d00%06d080\r\n", entity, 1 + i / 900000);
        bytes += line;
        if (withValues) {
            std::snprintf(line, sizeof line, "VN%06d12345678\r\n", entity);
            bytes += line;
        }
    }
    return bytes;
}

// The peak resident set in bytes of a child process that runs `work` and ends.
long PeakOfChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        work();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status));
    return usage.ru_maxrss * 1024L;
}

// The peak of the built program run with `arguments`.
long PeakOfProgram(const std::vector<std::string>& arguments) {
    return PeakOfChild([&] {
        std::vector<char*> argv{const_cast<char*>(HOFBLICK_EXE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(HOFBLICK_EXE, argv.data());
        ::_exit(127);
    });
}

long PeakOfBatch(const std::string& input, const std::string& output, const std::string& kind) {
    return PeakOfProgram({"/BATCH", "/INFILE=" + input, "/OUTFILE=" + output, "/OUTPUT=" + kind});
}

// The viewer's work on a file: its model, then the check of the file beside it.
long PeakOfViewer(const std::string& input) {
    return PeakOfChild([&] {
        const std::string folder = std::string(HOFBLICK_PROGRAM_DIR) + "/";
        const auto dictionary =
            std::make_shared<const ElementDictionary>(ReadElementDictionary(folder));
        const std::shared_ptr<const InputBytes> bytes = OpenAdisFile(input);
        const ViewerModel model(ReadAdis(bytes), dictionary);
        const FileCheck check = CheckAdisBytes(bytes, *dictionary, ReadAdedFacts(folder));
        if (model.SectionCount() == 0 || check.sections != model.SectionCount()) ::_exit(2);
    });
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

class HostileMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Sanitized()) GTEST_SKIP() << "a sanitizer's shadow memory hides what the program takes";
        WriteBytes(small_, ManySections(1, true));
    }

    TempDir dir_;
    const std::string small_ = dir_.File("klein.ads");
};

TEST_F(HostileMemoryTest, ManyDefinitionsCostAFewBytesEachInEveryReport) {
    const std::string input = dir_.File("definitionen.ads");
    const std::string bytes = ManySections(kSections, false);
    WriteBytes(input, bytes);
    const long allowed = static_cast<long>(bytes.size()) + kSections * kBytesPerSection;
    for (const std::string kind : {"TEXT", "JSON", "HTML", "HTML-KOMPAKT", "PRUEFBERICHT", "CSV"}) {
        const long base = PeakOfBatch(small_, dir_.File("klein." + kind), kind);
        const long peak = PeakOfBatch(input, dir_.File("bericht." + kind), kind);
        EXPECT_LE(peak - base, allowed)
            << kind << ": " << (peak - base) / kSections << " bytes per section";
    }
}

// A file large enough to be read in pieces on several threads: what the pieces hold until they
// are joined stays within the same few bytes per section.
TEST_F(HostileMemoryTest, ManySectionsReadInPiecesCostAFewBytesEach) {
    constexpr int kManySections = 500000;  // 18 MB: pieces on every core
    const std::string input = dir_.File("abschnitte.ads");
    const std::string bytes = ManySections(kManySections, true);
    WriteBytes(input, bytes);
    const long allowed = static_cast<long>(bytes.size()) + kManySections * kBytesPerSection;
    const long base = PeakOfBatch(small_, dir_.File("klein.txt"), "TEXT");
    const long peak = PeakOfBatch(input, dir_.File("bericht.txt"), "TEXT");
    EXPECT_LE(peak - base, allowed) << (peak - base) / kManySections << " bytes per section";
}

TEST_F(HostileMemoryTest, AVeryLongLineGoesIntoTheJsonFormInPieces) {
    const std::string input = dir_.File("lang.ads");
    std::string bytes = "DN880001" + DefinitionItem(800004, 15, 0) + "\r\nVN880001";
    bytes.append(40u << 20, '7');  // longer than any ADIS line: a skipped line, kept as its text
    bytes += "\r\n";
    WriteBytes(input, bytes);
    const long base = PeakOfBatch(small_, dir_.File("klein.json"), "JSON");
    const long peak = PeakOfBatch(input, dir_.File("lang.json"), "JSON");
    EXPECT_LE(peak - base, static_cast<long>(bytes.size()) + (64L << 20))
        << (peak - base) / bytes.size() << " times the input";
    const std::string json = ReadBytes(dir_.File("lang.json"));
    EXPECT_NE(json.find("\"grund\":\"zu_lang\",\"text\":\"VN8800017777"), std::string::npos);
    EXPECT_NE(json.find("7777\"}]}"), std::string::npos);
}

TEST_F(HostileMemoryTest, TheViewerTakesAFewBytesPerSection) {
    const std::string input = dir_.File("abschnitte.ads");
    const std::string bytes = ManySections(kSections, true);
    WriteBytes(input, bytes);
    const long base = PeakOfViewer(small_);
    const long peak = PeakOfViewer(input);
    EXPECT_LE(peak - base, static_cast<long>(bytes.size()) + kSections * kBytesPerSection)
        << (peak - base) / kSections << " bytes per section";
}

}  // namespace

}  // namespace hofblick
