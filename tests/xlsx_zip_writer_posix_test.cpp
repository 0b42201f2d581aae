// The program's zip writer read back by Python's zipfile: every member of every case of the table
// with its size and CRC-32, and the ZIP64 end record where the case has one.
#include <gtest/gtest.h>

#if HOFBLICK_XLSX

#include <cstdio>
#include <string>

#include "tests/test_support.h"
#include "tests/xlsx_zip_cases.h"

namespace hofblick::xlsx {

TEST(XlsxZipWriterPython, ZipfileReadsEveryCase) {
    TempDir dir;
    for (const ZipCase& c : ZipCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("archiv.zip");
        WriteBytes(path, WriteZipCase(c));
        std::string expected;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", Crc(MemberBytes(c.members[i], i)));
            expected += c.members[i].name + " " + std::to_string(c.members[i].size) + " " + crc +
                        "\n";
        }
        expected += c.zip64 ? "end\nzip64\n" : "end\n";
        std::string output;
        ASSERT_TRUE(RunPythonReader("zip_members.py", path, "python3", output));
        EXPECT_EQ(output, expected);
    }
}

}  // namespace hofblick::xlsx

#endif  // HOFBLICK_XLSX
