// The workbook's zip archive read back: end record, central directory, and every member's data
// inflated once to compare its size and CRC-32 with those its directory entry names.
#include "report/xlsx_archive_check.h"
#include "base/text.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "platform/output_file.h"
#include "platform/worker_count.h"

namespace hofblick::xlsx {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::uint32_t kFull32 = 0xFFFFFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

std::uint64_t Little(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The bytes of the archive from `offset` on, `size` of them at most.
std::string ReadBack(const ArchiveReader& read, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    bytes.resize(read(offset, bytes.data(), size));
    return bytes;
}

// A member as its directory entry names it.
struct Member {
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeader = 0;
};

// True when the member's data, `member.packedSize` bytes after its local header, unpacks to
// `member.size` bytes with the CRC-32 `member.crc`.
bool DataAgrees(const ArchiveReader& read, std::uint64_t archiveSize, const Member& member) {
    constexpr std::size_t kLocalHeader = 30;
    const std::string header = ReadBack(read, member.localHeader, kLocalHeader);
    if (header.size() < kLocalHeader || Little(header, 0, 4) != 0x04034b50) return false;
    const std::uint64_t dataAt =
        member.localHeader + kLocalHeader + Little(header, 26, 2) + Little(header, 28, 2);
    if (dataAt > archiveSize || member.packedSize > archiveSize - dataAt) return false;

    // Buffers no larger than the member needs: a workbook may have thousands of small parts.
    const auto bufferFor = [](std::uint64_t bytes) {
        return static_cast<std::size_t>(std::clamp<std::uint64_t>(bytes, 1, kBlock));
    };
    std::string packed(bufferFor(member.packedSize), '\0');
    std::uint64_t crc = crc32(0, nullptr, 0);
    std::uint64_t unpacked = 0;
    if (member.method == kStored) {
        if (member.packedSize != member.size) return false;
        for (std::uint64_t at = 0; at < member.packedSize;) {
            const auto want = static_cast<std::size_t>(
                std::min<std::uint64_t>(packed.size(), member.packedSize - at));
            const std::size_t n = read(dataAt + at, packed.data(), want);
            if (n == 0) return false;
            crc = crc32(static_cast<uLong>(crc), reinterpret_cast<const Bytef*>(packed.data()),
                        static_cast<uInt>(n));
            at += n;
        }
        unpacked = member.packedSize;
    } else if (member.method == kDeflated) {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
        // One byte more than the part, so that its end is seen with room left.
        std::string out(bufferFor(member.size + 1), '\0');
        int status = Z_OK;
        for (std::uint64_t at = 0; status != Z_STREAM_END;) {
            if (stream.avail_in == 0) {
                if (at == member.packedSize) break;
                const auto want = static_cast<std::size_t>(
                    std::min<std::uint64_t>(packed.size(), member.packedSize - at));
                const std::size_t n = read(dataAt + at, packed.data(), want);
                if (n == 0) break;
                at += n;
                stream.next_in = reinterpret_cast<Bytef*>(packed.data());
                stream.avail_in = static_cast<uInt>(n);
            }
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) break;
            const std::size_t made = out.size() - stream.avail_out;
            crc = crc32(static_cast<uLong>(crc), reinterpret_cast<const Bytef*>(out.data()),
                        static_cast<uInt>(made));
            unpacked += made;
        }
        inflateEnd(&stream);
        if (status != Z_STREAM_END) return false;
    } else {
        return false;
    }
    return unpacked == member.size && crc == member.crc;
}

// True when every member's data agrees with its entry: the members are inflated on up to
// `threads` threads at once, the largest first. The first failure of `read` is rethrown.
bool AllDataAgrees(const ArchiveReader& read, std::uint64_t archiveSize,
                   std::vector<Member> members, unsigned threads) {
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.size > b.size; });
    std::atomic<std::size_t> next{0};
    std::atomic<bool> agrees{true};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        for (std::size_t i; agrees && (i = next++) < members.size();) {
            try {
                if (!DataAgrees(read, archiveSize, members[i])) agrees = false;
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                agrees = false;
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min<std::size_t>(threads, members.size());
    try {
        while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
    } catch (...) {
        // Fewer threads check all the same.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    return agrees;
}

}  // namespace

bool ArchiveIsWhole(std::uint64_t size, const ArchiveReader& read, std::size_t parts,
                    unsigned threads) {
    constexpr std::size_t kEndRecord = 22;
    constexpr std::size_t kLongestComment = 65535;
    if (size < kEndRecord) return false;
    const std::uint64_t tailStart =
        size - std::min<std::uint64_t>(size, kEndRecord + kLongestComment);
    const std::string tail = ReadBack(read, tailStart, static_cast<std::size_t>(size - tailStart));
    const std::size_t end = tail.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + kEndRecord > tail.size()) return false;
    std::uint64_t entries = Little(tail, end + 10, 2);
    std::uint64_t directorySize = Little(tail, end + 12, 4);
    std::uint64_t directoryAt = Little(tail, end + 16, 4);
    if (entries == 0xFFFF || directorySize == kFull32 || directoryAt == kFull32) {
        // The ZIP64 end record, which its locator right before the end record points to.
        constexpr std::size_t kLocator = 20;
        if (end < kLocator || Little(tail, end - kLocator, 4) != 0x07064b50) return false;
        const std::string record = ReadBack(read, Little(tail, end - kLocator + 8, 8), 56);
        if (record.size() < 56 || Little(record, 0, 4) != 0x06064b50) return false;
        entries = Little(record, 32, 8);
        directorySize = Little(record, 40, 8);
        directoryAt = Little(record, 48, 8);
    }
    if (entries < parts || directoryAt > size || directorySize > size - directoryAt) return false;
    const std::string directory =
        ReadBack(read, directoryAt, static_cast<std::size_t>(directorySize));
    std::vector<Member> members;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        constexpr std::size_t kEntry = 46;
        if (at + kEntry > directory.size() || Little(directory, at, 4) != 0x02014b50) return false;
        Member member;
        member.method = static_cast<std::uint16_t>(Little(directory, at + 10, 2));
        member.crc = static_cast<std::uint32_t>(Little(directory, at + 16, 4));
        member.packedSize = Little(directory, at + 20, 4);
        member.size = Little(directory, at + 24, 4);
        member.localHeader = Little(directory, at + 42, 4);
        const std::size_t nameLength = Little(directory, at + 28, 2);
        const std::size_t extraLength = Little(directory, at + 30, 2);
        const std::size_t commentLength = Little(directory, at + 32, 2);
        const std::size_t extraAt = at + kEntry + nameLength;
        if (extraAt + extraLength > directory.size()) return false;
        // Sizes and offset that do not fit 32 bits are in the ZIP64 field of the extra data, in
        // this order, each only where its own field is full.
        const bool wide =
            member.size == kFull32 || member.packedSize == kFull32 || member.localHeader == kFull32;
        for (std::size_t x = extraAt; wide && x + 4 <= extraAt + extraLength;) {
            const std::size_t fieldLength = Little(directory, x + 2, 2);
            if (Little(directory, x, 2) == 1) {
                std::size_t next = x + 4;
                const std::size_t fieldEnd = std::min(next + fieldLength, extraAt + extraLength);
                for (std::uint64_t* value :
                     {&member.size, &member.packedSize, &member.localHeader}) {
                    if (*value != kFull32 || next + 8 > fieldEnd) continue;
                    *value = Little(directory, next, 8);
                    next += 8;
                }
                break;
            }
            x += 4 + fieldLength;
        }
        // A part without bytes is what an empty temporary file leaves.
        if (member.size == 0 || member.size == kFull32) return false;
        members.push_back(member);
        at = extraAt + extraLength + commentLength;
    }
    return AllDataAgrees(read, size, std::move(members), threads > 0 ? threads : WorkerCount());
}

void CheckWorkbookArchive(OutputFile& file, const std::string& fileName, std::size_t parts,
                          unsigned threads) {
    const auto read = [&file](std::uint64_t offset, char* into, std::size_t size) {
        return file.ReadAt(offset, into, size);
    };
    // The first read, of the end records on this thread, flushes what is buffered, so that the
    // reads of the members on several threads only read.
    if (!ArchiveIsWhole(file.Size(), read, parts, threads)) {
        throw ConversionError(ErrorCode::OutputNotWritten,
                              OutputErrorMessage(fileName, ErrorCode::OutputNotWritten,
                                                 "Teile der Arbeitsmappe fehlen; womöglich ist der "
                                                 "Ordner für temporäre Dateien voll."));
    }
}

}  // namespace hofblick::xlsx
