// The program's zip writer read back by Python's zipfile: every member of every case of the table
// with its size and CRC-32, and the ZIP64 end record where the case has one. Its zip functions
// as the library calls them, within a workbook's life: an archive whole for Python, and one that
// the library gives up ends its threads with the workbook (counted in /proc/self/task).
#include <gtest/gtest.h>

#if HOFBLICK_XLSX

#include <xlsxwriter/third_party/zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/output_file.h"
#include "report/xlsx_workbook.h"
#include "tests/test_support.h"
#include "tests/xlsx_zip_cases.h"

namespace hofblick::xlsx {

namespace {

std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

std::string Hex(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Opens member `name` as the library does.
int OpenMember(zipFile zip, const char* name) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    return zipOpenNewFileInZip4_64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 1);
}

}  // namespace

TEST(XlsxZipFunctions, AnArchiveAsTheLibraryWritesItIsWhole) {
    TempDir dir;
    const std::string path = dir.File("mappe.xlsx");
    {
        OutputFile output(path, OutputFile::Temporary::Unnamed, OutputFile::Access::Positioned);
        LibraryFiles files{std::make_shared<DeferredFailure>(), nullptr, &output, path, nullptr};
        const CurrentWorkbook current(files);
        EXPECT_EQ(zipOpen("egal", APPEND_STATUS_ADDINZIP), nullptr) << "no adding to an archive";
        zipFile zip = zipOpen("egal", APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zipWriteInFileInZip(zip, "x", 1), ZIP_PARAMERROR) << "no member open";
        const std::string sheet = PartText(3'000'000, 1);
        ASSERT_EQ(OpenMember(zip, "xl/worksheets/sheet1.xml"), ZIP_OK);
        for (std::size_t at = 0; at < sheet.size(); at += 16384) {
            const std::string_view piece = std::string_view(sheet).substr(at, 16384);
            ASSERT_EQ(zipWriteInFileInZip(zip, piece.data(), static_cast<unsigned>(piece.size())),
                      ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        // Left open for zipClose to close.
        ASSERT_EQ(OpenMember(zip, "xl/styles.xml"), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, "<styleSheet/>", 13), ZIP_OK);
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
        EXPECT_EQ(files.openArchive, nullptr);
        files.failure->ThrowIfFailed();
        output.Commit();
    }
    std::string members;
    ASSERT_TRUE(RunPythonReader("zip_members.py", path, "python3", members));
    EXPECT_EQ(members, "xl/worksheets/sheet1.xml 3000000 " + Hex(Crc(PartText(3'000'000, 1))) +
                           "\nxl/styles.xml 13 " + Hex(Crc("<styleSheet/>")) + "\nend\n");
}

TEST(XlsxZipFunctions, AnArchiveTheLibraryGivesUpEndsItsThreadsWithTheWorkbook) {
    TempDir dir;
    // A first thread started and ended: a sanitizer's runtime starts a thread of its own then.
    std::thread([] {}).join();
    const std::size_t before = ThreadCount();
    {
        OutputFile output(dir.File("mappe.xlsx"), OutputFile::Temporary::Unnamed,
                          OutputFile::Access::Positioned);
        // A workbook of three threads: two deflate besides the library's.
        LibraryFiles files{
            std::make_shared<DeferredFailure>(), nullptr, &output, "mappe.xlsx", nullptr, 3};
        const CurrentWorkbook current(files);
        zipFile zip = zipOpen("egal", APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        ASSERT_EQ(OpenMember(zip, "xl/workbook.xml"), ZIP_OK);
        const std::string part = PartText(3'000'000, 2);
        ASSERT_EQ(zipWriteInFileInZip(zip, part.data(), static_cast<unsigned>(part.size())),
                  ZIP_OK);
        EXPECT_GT(ThreadCount(), before) << "the zip writer deflates on threads of its own";
        // No zipClose: the library returns its error to the workbook's writer.
    }
    EXPECT_EQ(ThreadCount(), before);
}

TEST(XlsxZipWriterPython, ZipfileReadsEveryCase) {
    TempDir dir;
    for (const ZipCase& c : ZipCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("archiv.zip");
        WriteBytes(path, WriteZipCase(c));
        std::string expected;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            expected += c.members[i].name + " " + std::to_string(c.members[i].size) + " " +
                        Hex(Crc(MemberBytes(c.members[i], i))) + "\n";
        }
        expected += c.zip64 ? "end\nzip64\n" : "end\n";
        std::string output;
        ASSERT_TRUE(RunPythonReader("zip_members.py", path, "python3", output));
        EXPECT_EQ(output, expected);
    }
}

}  // namespace hofblick::xlsx

#endif  // HOFBLICK_XLSX
