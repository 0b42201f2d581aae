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
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hofblick {

class OutputTarget;

// The size of the blocks in which bytes reach the file.
inline constexpr std::size_t kOutputBlockBytes = std::size_t{1} << 20;

class OutputFile {
  public:
    // Where a replaced or new target is written until Commit: a temporary file without a name
    // when the file system allows it (else a named one), or always a named one.
    enum class Temporary { Unnamed, Named };

    // Opens the target or creates the temporary file; throws ConversionError
    // ("Datei "<name>" kann nicht erstellt werden. <reason>") when that is impossible.
    explicit OutputFile(std::string path, Temporary temporary = Temporary::Unnamed);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends bytes; they reach the file in large blocks.
    void Write(std::string_view bytes);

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
    std::string buffer_;
    std::function<void()> commitCheck_;
    std::unique_ptr<OutputTarget> target_;
};

// Writes `bytes` to `path` whole or not at all; `check` (if any) runs before the target is
// replaced, and may refuse it by throwing.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void()>& check = {});

}  // namespace hofblick
