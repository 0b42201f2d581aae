// What the *_windows.cpp files share: UTF-8 <-> UTF-16 for the wide-character calls, the owner of
// an open handle, reading and writing at a position of an open file, and error numbers that the
// MinGW headers lack. Included by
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

// A handle (HANDLE) that is closed with its owner. INVALID_HANDLE_VALUE, which a failed
// CreateFileW gives, and nullptr, which a failed CreateFileMappingW gives, hold none.
class UniqueHandle {
  public:
    // INVALID_HANDLE_VALUE.
    static void* None() { return reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)); }

    UniqueHandle() = default;
    explicit UniqueHandle(void* handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    void* get() const { return handle_; }
    bool valid() const { return handle_ != None() && handle_ != nullptr; }
    // Gives the handle up without closing it.
    void* Release() {
        void* const handle = handle_;
        handle_ = None();
        return handle;
    }
    // Closes the handle held, if any, and holds `handle` instead; false when closing failed.
    bool Reset(void* handle = None());

  private:
    void* handle_ = None();
};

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
