// Output files written whole or not at all.
//
// A target that is a regular file, or does not exist yet, is replaced whole: the bytes go to a
// temporary file in the target's folder, and Commit puts that file in the target's place in one
// step. Until then an existing target stays as it was, and a failure (or the end of the program
// by SIGINT, SIGTERM, SIGHUP or SIGPIPE) leaves no temporary file behind. The temporary file has
// no name where the file system allows it, so that not even SIGKILL can leave it behind. A
// replaced target keeps its permission bits and, where the process may set them, its owner and
// group; a new file gets the usual mode under the umask. A symbolic link is replaced itself, never
// written through.
//
// A target that exists and is neither a regular file nor a folder (a pipe, a character device, a
// socket), and a name that leads to the program's own standard output or error (such as
// /dev/stdout), is written into directly, as a stream: its bytes arrive as they are written, and
// a failure leaves what was written so far.
//
// A folder, or a name ending in "/", is refused.
//
// With positioned access (for a writer that goes back to patch what it wrote, such as the headers
// of a zip archive) the bytes may be written at any offset and read back before the commit; a
// stream target then gets them from a scratch file of the temporary folder (scratch_file.h), in
// one pass at the commit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace hofblick {

class OutputTarget;

// The size of the blocks in which bytes reach the file.
inline constexpr std::size_t kOutputBlockBytes = std::size_t{1} << 20;

class OutputFile {
  public:
    // Where a replaced or new target is written until Commit: a temporary file without a name
    // when the file system allows it (else a named one); always a named one; or one that a
    // library writes by a name (ReopenPath), without a name where the system gives a nameless
    // file a path to open it by (Linux /proc/self/fd), else a named one.
    enum class Temporary { Unnamed, Named, Reopenable };
    // Written in order only, or also at any offset (WriteAt, ReadAt).
    enum class Access { Sequential, Positioned };

    // Opens the target or creates the temporary file; throws ConversionError
    // ("Datei "<name>" kann nicht erstellt werden. <reason>") when that is impossible.
    explicit OutputFile(std::string path, Temporary temporary = Temporary::Unnamed,
                        Access access = Access::Sequential);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends bytes; they reach the file in large blocks.
    void Write(std::string_view bytes);

    // Positioned access only: writes bytes at `offset` (at or before the end, or beyond it,
    // leaving a gap of zero bytes), and reads up to `size` bytes from `offset`, fewer only at the
    // end. Throw ConversionError.
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size);

    // A path by which a library that writes by file name opens the temporary file (Reopenable),
    // or the scratch file of a stream written with positioned access; empty when there is none.
    // What the library writes there counts as written: ReadAt sees it, and Commit puts it in
    // place.
    std::string ReopenPath() const;

    // The number of bytes the file holds: the end of what was written through this object, or,
    // with positioned access, of what a library wrote by ReopenPath or TemporaryPath where that
    // lies further. Throws ConversionError when the system cannot tell.
    std::uint64_t Size() const;

    // Flushes, and puts the temporary file in the target's place (or closes the stream); throws
    // ConversionError on failure (a replaced target then is unchanged).
    void Commit();

    // A check that Commit runs first; when it throws, a replaced target stays unchanged.
    void SetCommitCheck(std::function<void()> check) { commitCheck_ = std::move(check); }

    // The named temporary file (Temporary::Named), for a library that writes a file by its name:
    // it may replace the file's content before Commit (nothing written through Write goes with it
    // then). Empty for a target that is written into as a stream. The path is one for the C
    // library's fopen: UTF-8 on POSIX systems; on Windows in the ANSI code page, or the file's
    // short name where a character of the path lacks there.
    std::string TemporaryPath() const;

  private:
    void Flush();

    std::string path_;
    bool positioned_;
    std::uint64_t written_ = 0;  // bytes handed to the target; the buffer's bytes follow them
    std::string buffer_;
    std::function<void()> commitCheck_;
    std::unique_ptr<OutputTarget> target_;
};

// Writes `bytes` to `path` whole or not at all; `check` (if any) runs before the target is
// replaced, and may refuse it by throwing.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void()>& check = {});

// The one wording of an output file that cannot be made or written: "Datei "<path>" kann nicht
// erstellt werden." for OutputNotCreated, "… geschrieben werden." for any other code, then a
// blank and `reason` unless it is empty.
std::string OutputErrorMessage(const std::string& path, ErrorCode code, std::string_view reason);

}  // namespace hofblick
