// A zip archive whose members are deflated on several threads at once.
//
// A member's bytes are cut into blocks; each block is deflated on its own, with the last 32 KiB
// of the block before it as its dictionary and a sync flush at its end, so that the blocks joined
// in order form one deflate stream that any reader inflates as a whole. Blocks are written to the
// sink in archive order by the thread that calls the writer, while the next ones are deflated.
// Sizes and offsets that do not fit 32 bits go into ZIP64 fields, and the archive gets a ZIP64
// end record where its directory needs one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hofblick::xlsx {

// Where the archive's bytes go: `bytes` at `offset`. Offsets grow, but for each member's local
// header, which is written once its data is. A failure is an exception, which the writer passes
// on.
using ArchiveSink = std::function<void(std::uint64_t offset, std::string_view bytes)>;

// A member as its writer describes it.
struct ZipMember {
    std::string name;
    std::uint32_t dosTime = 0;  // date and time in the MS-DOS form of zip headers
    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;  // general purpose bits
    bool deflated = true;     // else stored
    int level = -1;           // zlib's level, memory level and strategy for deflating
    int memoryLevel = 8;
    int strategy = 0;
    bool zip64 = true;  // its local header has ZIP64 sizes, so that it may reach 4 GiB
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::string localExtra;    // extra fields of its local header
    std::string centralExtra;  // of its directory entry
    std::string comment;
};

struct ZipWriterOptions {
    // Threads that deflate besides the caller's; with none the caller deflates each block.
    unsigned threads = 0;
    std::size_t blockBytes = std::size_t{1} << 20;
    // Sizes, offsets and counts from this value on go into ZIP64 fields. Tests make it small to
    // take the path of archives beyond 4 GiB without writing gigabytes.
    std::uint64_t wideFrom = 0xFFFFFFFF;
};

class ZipWriter {
  public:
    ZipWriter(ArchiveSink sink, const ZipWriterOptions& options);
    // Stops the threads; an archive not finished is left as far as it was written.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Begins a member, ending the one before if it is still open.
    void BeginMember(ZipMember member);
    // Appends bytes to the open member. Throws std::logic_error without one.
    void Write(std::string_view bytes);
    // Ends the open member: its data is deflated to the end and its local header written.
    void EndMember();
    bool MemberOpen() const;
    // Ends the open member and writes the central directory and the end records, with `comment`.
    void Finish(std::string_view comment);

    // The failures of the sink, of deflating and of memory pass through every call as they are;
    // after one the writer takes no more bytes.

    // For tests: called on the constructing thread by each writer that starts deflating threads,
    // with their number, once they are started. Null (the default) calls nothing.
    using ThreadsStarted = void (*)(unsigned threads);
    static void SetThreadsStartedHook(ThreadsStarted hook);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace hofblick::xlsx
