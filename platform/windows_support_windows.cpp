// UTF-8 <-> UTF-16 through the system's conversion, the owner of a handle, and positioned reads
// and writes (see windows_support.h).
#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/windows_support.h"

namespace hofblick {

// Closes the held handle before taking over the new one. The result tells only whether that close
// worked, and is true if nothing was held; the new handle is stored either way.
bool UniqueHandle::Reset(void* handle) {
    const bool closed = !valid() || ::CloseHandle(handle_) != 0;
    handle_ = handle;
    return closed;
}

std::wstring WideOf(std::string_view utf8) {
    // The system call takes int lengths and fails on a length of 0, so empty and oversized input
    // both give an empty string.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    // Without a buffer the call only measures. The explicit size means that no terminator is
    // counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8OfWide(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring FileApiPath(std::string_view utf8) {
    const std::wstring wide = WideOf(utf8);
    // Room for a temporary name beside a file of the path is kept below the limit as well.
    constexpr std::size_t kShortEnough = MAX_PATH - 20;
    // With MAX_PATH at 260 the bound is 240: a path of 239 units passes unchanged, one of 240 is
    // expanded.
    if (wide.size() < kShortEnough || wide.rfind(L"\\\\?\\", 0) == 0 ||
        wide.rfind(L"\\\\.\\", 0) == 0) {
        return wide;
    }
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return wide;
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
    return L"\\\\?\\" + full;
}

namespace {

// ReadFile and WriteFile move at most a DWORD's count at once; a gibibyte a call.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;

// Splits the offset into two halves: 2^32 + 5 gives Offset 5 and OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

// Returns 0 or the system's error code; after a failure the pieces already written stay in the
// file.
unsigned long WriteAllAt(void* file, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        OVERLAPPED at = At(offset);
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
        if (!::WriteFile(file, bytes.data(), piece, &written, &at)) return ::GetLastError();
        bytes.remove_prefix(written);
        offset += written;
    }
    return 0;
}

ReadAtResult ReadAllAt(void* file, std::uint64_t offset, char* into, std::size_t size) {
    ReadAtResult result;
    while (result.count < size) {
        OVERLAPPED at = At(offset + result.count);
        DWORD read = 0;
        const auto piece = static_cast<DWORD>(std::min(size - result.count, kMostAtOnce));
        if (!::ReadFile(file, into + result.count, piece, &read, &at)) {
            const DWORD error = ::GetLastError();
            // Reaching the end is no error: asking for 16 bytes of a 10-byte file leaves count at
            // 10.
            if (error != ERROR_HANDLE_EOF) result.error = error;
            break;
        }
        if (read == 0) break;
        result.count += read;
    }
    return result;
}

}  // namespace hofblick
