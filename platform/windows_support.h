// What the *_windows.cpp files share: UTF-8 <-> UTF-16 for the wide-character calls, reading and
// writing at a position of an open file, and error numbers that the MinGW headers lack. Included by
// those files and by the Windows window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hofblick {

// The UTF-16 form of UTF-8 text; a malformed byte becomes U+FFFD.
std::wstring WideOf(std::string_view utf8);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8OfWide(std::wstring_view wide);

// The UTF-16 path for the file calls (CreateFileW, MoveFileExW, GetFileAttributesW): a path that
// is longer than the classic limit of MAX_PATH characters becomes "\\?\" and its full path,
// which those calls take up to 32,767 characters long.
std::wstring FileApiPath(std::string_view utf8);

// Writes all of `bytes` at `offset` of the open file `file` (a HANDLE): 0, or GetLastError's
// number of the call that failed.
unsigned long WriteAllAt(void* file, std::uint64_t offset, std::string_view bytes);

// What a read at a position gave: the bytes read, fewer than asked only at the end of the file;
// or GetLastError's number of the call that failed (0: none).
struct ReadAtResult {
    std::size_t count = 0;
    unsigned long error = 0;
};

// Reads up to `size` bytes at `offset` of the open file `file` (a HANDLE) into `into`.
ReadAtResult ReadAllAt(void* file, std::uint64_t offset, char* into, std::size_t size);

// GetLastError's number for an operation that a folder does not support; the program's own
// number for a name that leads to a folder where a file is needed.
inline constexpr unsigned long kErrorDirectoryNotSupported = 336;

}  // namespace hofblick
