// The check of a workbook's zip archive before it is put in place, on small archives made here:
// a whole one (stored and deflated parts, and sizes in a ZIP64 field), and ones cut off, with a
// part too few, a part without bytes, a wrong CRC-32 or damaged data, all refused as not whole.
#include <gtest/gtest.h>

#if HOFBLICK_XLSX

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/output_file.h"
#include "report/xlsx_archive_check.h"
#include "tests/test_support.h"

namespace hofblick::xlsx {

namespace {

struct Part {
    std::string name;
    std::string data;
    bool deflated = false;
    bool zip64 = false;  // sizes in the entry's ZIP64 field
};

void PutLittle(std::string& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::string Deflated(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A zip archive of `parts`, as a zip writer lays it out: local headers with the data, the
// central directory, the end record.
std::string Archive(const std::vector<Part>& parts) {
    std::string archive;
    std::string directory;
    for (const Part& part : parts) {
        const std::string packed = part.deflated ? Deflated(part.data) : part.data;
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(part.data.data()),
                                             static_cast<uInt>(part.data.size())));
        const std::uint64_t at = archive.size();
        PutLittle(archive, 0x04034b50, 4);
        PutLittle(archive, 20, 2);                     // version needed
        PutLittle(archive, 0, 2);                      // flags
        PutLittle(archive, part.deflated ? 8 : 0, 2);  // method
        PutLittle(archive, 0, 4);                      // time and date
        PutLittle(archive, crc, 4);
        PutLittle(archive, packed.size(), 4);
        PutLittle(archive, part.data.size(), 4);
        PutLittle(archive, part.name.size(), 2);
        PutLittle(archive, 0, 2);
        archive += part.name + packed;

        std::string extra;
        if (part.zip64) {
            PutLittle(extra, 1, 2);
            PutLittle(extra, 16, 2);
            PutLittle(extra, part.data.size(), 8);
            PutLittle(extra, packed.size(), 8);
        }
        PutLittle(directory, 0x02014b50, 4);
        PutLittle(directory, 20, 2);  // made by
        PutLittle(directory, 20, 2);  // needed
        PutLittle(directory, 0, 2);
        PutLittle(directory, part.deflated ? 8 : 0, 2);
        PutLittle(directory, 0, 4);
        PutLittle(directory, crc, 4);
        PutLittle(directory, part.zip64 ? 0xFFFFFFFF : packed.size(), 4);
        PutLittle(directory, part.zip64 ? 0xFFFFFFFF : part.data.size(), 4);
        PutLittle(directory, part.name.size(), 2);
        PutLittle(directory, extra.size(), 2);
        PutLittle(directory, 0, 2);  // comment
        PutLittle(directory, 0, 2);  // disk
        PutLittle(directory, 0, 2);  // internal attributes
        PutLittle(directory, 0, 4);  // external attributes
        PutLittle(directory, at, 4);
        directory += part.name + extra;
    }
    const std::uint64_t directoryAt = archive.size();
    archive += directory;
    PutLittle(archive, 0x06054b50, 4);
    PutLittle(archive, 0, 4);  // disks
    PutLittle(archive, parts.size(), 2);
    PutLittle(archive, parts.size(), 2);
    PutLittle(archive, directory.size(), 4);
    PutLittle(archive, directoryAt, 4);
    PutLittle(archive, 0, 2);  // comment
    return archive;
}

bool IsWhole(const std::string& archive, std::size_t parts) {
    const auto read = [&archive](std::uint64_t offset, char* into, std::size_t size) {
        if (offset >= archive.size()) return std::size_t{0};
        const std::size_t n = std::min<std::size_t>(size, archive.size() - offset);
        std::copy_n(archive.data() + offset, n, into);
        return n;
    };
    return ArchiveIsWhole(archive.size(), read, parts);
}

// A sheet's part, long enough to deflate into several blocks of the inflater's output.
std::string SheetXml() {
    std::string xml = "<worksheet><sheetData>";
    for (int row = 1; row <= 40000; ++row) {
        xml += "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(row * 7) +
               "</v></c></row>";
    }
    return xml + "</sheetData></worksheet>";
}

const std::vector<Part> kWorkbook = {
    {"[Content_Types].xml", "<Types/>"},
    {"xl/worksheets/sheet1.xml", SheetXml(), true},
    {"xl/worksheets/sheet2.xml", "<worksheet/>", true, true},
};

// The offset of the CRC-32 in the central directory entry of the `index`-th part.
std::size_t DirectoryCrcAt(const std::string& archive, std::size_t index) {
    std::size_t at = archive.find(std::string("PK\x01\x02", 4));
    for (std::size_t i = 0; i < index; ++i) at = archive.find(std::string("PK\x01\x02", 4), at + 4);
    return at + 16;
}

}  // namespace

TEST(XlsxArchiveCheck, AWholeArchiveWithAtLeastItsPartsPasses) {
    const std::string archive = Archive(kWorkbook);
    EXPECT_TRUE(IsWhole(archive, 3));
    EXPECT_TRUE(IsWhole(archive, 1));
    EXPECT_FALSE(IsWhole(archive, 4)) << "a part too few";
}

TEST(XlsxArchiveCheck, ACutOffArchiveIsRefused) {
    const std::string archive = Archive(kWorkbook);
    for (const std::size_t kept : {std::size_t{0}, std::size_t{21}, archive.size() / 2,
                                   archive.size() - 30, archive.size() - 1}) {
        EXPECT_FALSE(IsWhole(archive.substr(0, kept), 3)) << kept << " bytes kept";
    }
}

TEST(XlsxArchiveCheck, APartWithoutBytesIsRefused) {
    std::vector<Part> parts = kWorkbook;
    parts[2].data.clear();
    parts[2].zip64 = false;
    EXPECT_FALSE(IsWhole(Archive(parts), 3));
}

// A part whose CRC-32 or data do not agree, as a temporary file that lost some writes leaves it.
TEST(XlsxArchiveCheck, APartWhoseCrcIsWrongIsRefused) {
    for (std::size_t index = 0; index < kWorkbook.size(); ++index) {
        std::string archive = Archive(kWorkbook);
        archive[DirectoryCrcAt(archive, index)] ^= 0x01;
        EXPECT_FALSE(IsWhole(archive, 3)) << "CRC of part " << index;
    }
    std::string stored = Archive(kWorkbook);
    stored[stored.find("<Types/>") + 1] = 'X';
    EXPECT_FALSE(IsWhole(stored, 3)) << "stored data changed";
    std::string deflated = Archive(kWorkbook);
    const std::size_t data = deflated.find("sheet1.xml") + 10;
    deflated[data + 200] = static_cast<char>(deflated[data + 200] ^ 0x10);
    EXPECT_FALSE(IsWhole(deflated, 3)) << "deflated data changed";
}

// The output file's whole content is checked, and a broken one named in the writer's message.
TEST(XlsxArchiveCheck, TheWorkbookFileIsCheckedWhole) {
    TempDir dir;
    const std::string path = dir.File("mappe.xlsx");
    const std::string archive = Archive(kWorkbook);
    {
        OutputFile file(path, OutputFile::Temporary::Named, OutputFile::Access::Positioned);
        file.Write(archive);
        EXPECT_NO_THROW(CheckWorkbookArchive(file, "mappe.xlsx", 3));
    }
    OutputFile file(path, OutputFile::Temporary::Named, OutputFile::Access::Positioned);
    file.Write(archive.substr(0, archive.size() - 5));
    EXPECT_EQ(ErrorOf([&] { CheckWorkbookArchive(file, "mappe.xlsx", 3); }),
              "Datei \"mappe.xlsx\" kann nicht geschrieben werden. Teile der Arbeitsmappe "
              "fehlen; womöglich ist der Ordner für temporäre Dateien voll.");
}

}  // namespace hofblick::xlsx

#endif  // HOFBLICK_XLSX
