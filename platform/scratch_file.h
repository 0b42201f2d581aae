// Scratch files: bytes that the program keeps aside while it writes a report, in the temporary
// folder, seen by no one else, and gone when they are closed or however the program ends.
//
// The folder is the one that TMPDIR names (on Windows TMP or TEMP) where a file can be made
// there, else the system's own (/tmp; on Windows the Temp folder of the Windows folder), so that
// a missing or unwritable TMPDIR does not stop a conversion. The file has no name at all where the
// system allows it (Linux O_TMPFILE); elsewhere its name is removed as soon as it is open (POSIX)
// or it is opened to be deleted when it is closed (Windows). One implementation per system:
// scratch_file_posix.cpp, scratch_file_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace hofblick {

class ScratchStreamGroup;

class ScratchFile {
  public:
    // Creates a scratch file for the report `reportPath`. Throws ConversionError
    // (OutputNotWritten: "Datei "<reportPath>" kann nicht geschrieben werden. <reason> …") when
    // no folder takes one.
    explicit ScratchFile(const std::string& reportPath);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Writes all bytes at `offset`; throws ConversionError (OutputNotWritten, naming the report,
    // the reason and the folder).
    void WriteAt(std::uint64_t offset, std::string_view bytes);

    // Reads up to `size` bytes from `offset` into `into`; fewer only at the end of the file.
    // Throws as WriteAt.
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size);

    // The number of bytes the file holds, what a library wrote by ReopenPath included. Throws as
    // WriteAt.
    std::uint64_t Size() const;

    // A path by which a library that writes by file name opens this file (Linux
    // /proc/self/fd/<n>); none where the system has no such path, or does not let a second opener
    // share the file.
    std::optional<std::string> ReopenPath() const;

    // The folder that holds the file.
    const std::string& Folder() const { return folder_; }

  private:
    friend std::FILE* OpenScratchStream(const std::string& reportPath,
                                        const std::shared_ptr<DeferredFailure>& failure,
                                        const std::shared_ptr<ScratchStreamGroup>& group);
    struct Handle;
    [[noreturn]] void Fail(int errorNumber) const;

    std::string reportPath_;
    std::string folder_;
    std::unique_ptr<Handle> handle_;
};

// The scratch streams that one user (a workbook being written) has handed to a library, so that
// those the library leaves open when it gives up can be closed. Thread-safe.
class ScratchStreamGroup {
  public:
    ScratchStreamGroup() = default;
    ~ScratchStreamGroup() = default;
    ScratchStreamGroup(const ScratchStreamGroup&) = delete;
    ScratchStreamGroup& operator=(const ScratchStreamGroup&) = delete;

    // Closes every stream of the group that is still open; their files are gone.
    void CloseOpen();

    // The streams still open (where the system lets the program see a stream close: POSIX; on
    // Windows always 0, and CloseOpen does nothing).
    std::size_t OpenCount() const;

  private:
    friend std::FILE* OpenScratchStream(const std::string& reportPath,
                                        const std::shared_ptr<DeferredFailure>& failure,
                                        const std::shared_ptr<ScratchStreamGroup>& group);
    friend struct ScratchStreamClosing;
    void Add(std::FILE* stream);
    void Remove(std::FILE* stream);

    mutable std::mutex mutex_;
    std::vector<std::FILE*> open_;
};

// A C stream over a new scratch file, for a library that keeps its intermediate files as C
// streams and does not check its writes. Where the system lets the program make streams of its
// own (POSIX), no failure of the system's calls reaches the library: a write that fails is
// dropped, reading then finds the end of the file, and the failure is kept in `failure`, which the
// caller checks. A scratch file that cannot be made gives a stream that keeps nothing, its failure
// kept the same way. On Windows the stream is one of the C library, whose failures are not seen;
// the caller checks the result instead.
// With a `group`, the stream belongs to it until it is closed.
std::FILE* OpenScratchStream(const std::string& reportPath,
                             const std::shared_ptr<DeferredFailure>& failure,
                             const std::shared_ptr<ScratchStreamGroup>& group = nullptr);

// POSIX systems: a path by which another opener opens the file that the descriptor `fd` leads
// to, even one without a name (Linux /proc/self/fd/<fd>); none where the system has no such path.
std::optional<std::string> DescriptorPath(int fd);

// True when OpenScratchStream's streams keep every failure (POSIX); false on Windows.
bool ScratchStreamsKeepFailures();

// The German words that a failure of a scratch file appends to its reason: the folder that holds
// it, so that a full temporary folder is not taken for a full target folder.
std::string ScratchFolderNote(const std::string& folder);

}  // namespace hofblick
