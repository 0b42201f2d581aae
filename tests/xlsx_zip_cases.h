// Archives that the program's zip writer makes in its tests: a table of members and writer
// options, each archive written into memory, and the text of XML-like parts.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/xlsx_zip_writer.h"

namespace hofblick::xlsx {

struct ZipCaseMember {
    std::string name;
    std::size_t size = 0;
    bool deflated = true;
};

struct ZipCase {
    const char* name;
    std::vector<ZipCaseMember> members;
    ZipWriterOptions options;
    bool whole;  // what the workbook's archive check says
    bool zip64;  // the archive has a ZIP64 end record
};

// Rows of a sheet as text: numbers that vary as values do, so that deflating has work to do.
inline std::string PartText(std::size_t size, std::uint32_t seed) {
    std::string text;
    text.reserve(size + 64);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint32_t row = 1; text.size() < size; ++row) {
        state = state * 1103515245u + 12345u;
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                "\"><v>" + std::to_string(state >> 8) + "</v></c></row>";
    }
    text.resize(size);
    return text;
}

inline std::uint32_t Crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline ZipWriterOptions Options(unsigned threads, std::size_t blockBytes,
                                std::uint64_t wideFrom = 0xFFFFFFFF) {
    ZipWriterOptions options;
    options.threads = threads;
    options.blockBytes = blockBytes;
    options.wideFrom = wideFrom;
    return options;
}

inline std::vector<ZipCaseMember> ManySmallMembers(std::size_t count) {
    std::vector<ZipCaseMember> members;
    for (std::size_t i = 0; i < count; ++i) members.push_back({"m/" + std::to_string(i), 3});
    return members;
}

inline const std::vector<ZipCase>& ZipCases() {
    static const std::vector<ZipCase> cases = {
        {"one small part", {{"a.xml", 300}}, Options(4, 1 << 20), true, false},
        {"no parts", {}, Options(4, 1 << 20), true, false},
        {"a part without bytes", {{"leer.xml", 0}}, Options(4, 1 << 20), false, false},
        {"parts of many blocks, one ending at a block's end",
         {{"xl/worksheets/sheet1.xml", 100000}, {"b.xml", 4096 * 8}, {"c.xml", 5000}},
         Options(4, 4096), true, false},
        {"deflated by the calling thread alone",
         {{"xl/worksheets/sheet1.xml", 100000}, {"c.xml", 5000}}, Options(0, 4096), true, false},
        {"a stored part between deflated ones",
         {{"a.xml", 9000}, {"roh.bin", 10000, false}, {"c.xml", 100}}, Options(2, 4096), true,
         false},
        {"every size and offset in ZIP64 fields",
         {{"a.xml", 20000}, {"b.xml", 7}, {"c.xml", 12000}}, Options(3, 4096, 0), true, true},
        {"some sizes and offsets beyond a lowered 32-bit limit",
         {{"a.xml", 20000}, {"b.xml", 9000}, {"c.xml", 12000}, {"d.xml", 10}},
         Options(3, 4096, 9000), true, false},
        {"more parts than the end record counts", ManySmallMembers(70000), Options(4, 1 << 20),
         true, true},
    };
    return cases;
}

// The bytes of member `index` of a case.
inline std::string MemberBytes(const ZipCaseMember& member, std::size_t index) {
    return PartText(member.size, static_cast<std::uint32_t>(index));
}

// The archive of `c`, written in pieces of `piece` bytes, as the library hands them over.
inline std::string WriteZipCase(const ZipCase& c, std::size_t piece = 16384) {
    std::string archive;
    {
        ZipWriter writer(
            [&archive](std::uint64_t offset, std::string_view bytes) {
                if (archive.size() < offset + bytes.size()) archive.resize(offset + bytes.size());
                archive.replace(offset, bytes.size(), bytes);
            },
            c.options);
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            ZipMember member;
            member.name = c.members[i].name;
            member.deflated = c.members[i].deflated;
            writer.BeginMember(member);
            const std::string bytes = MemberBytes(c.members[i], i);
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                writer.Write(std::string_view(bytes).substr(at, piece));
            }
            // Every other member is left open for the next to close, as the zip library allows.
            if (i % 2 == 0) writer.EndMember();
        }
        writer.Finish("");
    }
    return archive;
}

}  // namespace hofblick::xlsx
