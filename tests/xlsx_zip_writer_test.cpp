// The program's zip writer: archives of the case table read back by the workbook's archive check,
// the same bytes on any number of threads, and a failing file passed on to the caller.
#include <gtest/gtest.h>

#if HOFBLICK_XLSX

#include <cstring>
#include <stdexcept>
#include <string>

#include "report/xlsx_archive_check.h"
#include "report/xlsx_zip_writer.h"
#include "tests/xlsx_zip_cases.h"

namespace hofblick::xlsx {

namespace {

bool Whole(const std::string& archive, std::size_t parts) {
    return ArchiveIsWhole(
        archive.size(),
        [&archive](std::uint64_t offset, char* into, std::size_t size) -> std::size_t {
            if (offset >= archive.size()) return 0;
            const std::size_t n = std::min<std::size_t>(size, archive.size() - offset);
            std::memcpy(into, archive.data() + offset, n);
            return n;
        },
        parts);
}

bool HasZip64Locator(const std::string& archive) {
    const std::size_t end = archive.rfind(std::string("PK\x05\x06", 4));
    return end != std::string::npos && end >= 20 &&
           archive.compare(end - 20, 4, std::string("PK\x06\x07", 4)) == 0;
}

}  // namespace

TEST(XlsxZipWriter, TheArchiveCheckReadsEveryCaseBack) {
    for (const ZipCase& c : ZipCases()) {
        SCOPED_TRACE(c.name);
        const std::string archive = WriteZipCase(c);
        EXPECT_EQ(Whole(archive, c.members.size()), c.whole);
        EXPECT_EQ(HasZip64Locator(archive), c.zip64);
        // One more part than it holds is missing.
        EXPECT_FALSE(Whole(archive, c.members.size() + 1));
    }
}

// Each block is deflated on its own from its bytes and its dictionary alone: which thread takes
// it, and in what pieces the bytes come, changes nothing.
TEST(XlsxZipWriter, ThreadsAndPiecesDoNotChangeTheBytes) {
    ZipCase c = ZipCases()[3];
    const std::string reference = WriteZipCase(c);
    for (const unsigned threads : {0u, 1u, 7u}) {
        for (const std::size_t piece : {std::size_t{1000}, std::size_t{4096}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(piece));
            c.options.threads = threads;
            EXPECT_EQ(WriteZipCase(c, piece), reference);
        }
    }
}

// A file that fails at some point fails the call that writes there, with the file's own
// exception, and every call after it; nothing is written after the failure.
TEST(XlsxZipWriter, AFailingFileFailsTheWriterForGood) {
    const ZipCase& c = ZipCases()[3];
    const std::size_t whole = WriteZipCase(c).size();
    for (const std::size_t failAt : {std::size_t{0}, std::size_t{100}, whole / 2, whole - 10}) {
        SCOPED_TRACE("failing at byte " + std::to_string(failAt));
        std::size_t writtenAfter = 0;
        bool failed = false;
        ZipWriter writer(
            [&](std::uint64_t offset, std::string_view bytes) {
                if (failed) ++writtenAfter;
                if (offset + bytes.size() > failAt) {
                    failed = true;
                    throw std::runtime_error("Datenträger voll");
                }
            },
            c.options);
        std::string caught;
        const auto attempt = [&caught](auto step) {
            try {
                step();
            } catch (const std::runtime_error& error) {
                if (caught.empty()) caught = error.what();
            } catch (const std::logic_error&) {
                if (caught.empty()) caught = "used after a failure";
            }
        };
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            ZipMember member;
            member.name = c.members[i].name;
            attempt([&] { writer.BeginMember(member); });
            attempt([&] { writer.Write(MemberBytes(c.members[i], i)); });
            attempt([&] { writer.EndMember(); });
        }
        attempt([&] { writer.Finish(""); });
        EXPECT_EQ(caught, "Datenträger voll");
        EXPECT_EQ(writtenAfter, 0u);
        EXPECT_THROW(writer.Finish(""), std::logic_error);
    }
}

}  // namespace hofblick::xlsx

#endif  // HOFBLICK_XLSX
