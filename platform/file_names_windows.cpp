// File names on Windows: UTF-8 inside, UTF-16 for every call of the system; one file is known by
// its volume and file index, whatever path leads to it.
#include <windows.h>

#include "platform/file_names.h"
#include "platform/windows_support.h"

namespace hofblick {

namespace {

// The volume serial number and file index of an existing file or folder.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    if (path.empty()) return false;
    const HANDLE file = ::CreateFileW(FileApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    return known;
}

// The attributes of what the name leads to, or INVALID_FILE_ATTRIBUTES.
DWORD AttributesOf(const std::string& path) {
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(FileApiPath(path).c_str());
}

}  // namespace

bool FileExists(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsStreamFile(const std::string& path) {
    if (path.empty()) return false;
    // Opened for no access at all: only the kind of file is asked for.
    const HANDLE file = ::CreateFileW(FileApiPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(file);
    ::CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

std::optional<std::string> FileStart(const std::string& path, std::size_t bytes) {
    if (path.empty()) return std::nullopt;
    const HANDLE file = ::CreateFileW(FileApiPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> start;
    // Only a file on a disk: a pipe or a device could keep a read waiting.
    if (::GetFileType(file) == FILE_TYPE_DISK) {
        std::string read(bytes, '\0');
        std::size_t have = 0;
        bool failed = false;
        while (have < bytes) {
            DWORD n = 0;
            if (::ReadFile(file, read.data() + have, static_cast<DWORD>(bytes - have), &n,
                           nullptr) == 0) {
                failed = true;
                break;
            }
            if (n == 0) break;
            have += n;
        }
        if (!failed) {
            read.resize(have);
            start = std::move(read);
        }
    }
    ::CloseHandle(file);
    return start;
}

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return FileIdentity(a, first) && FileIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

bool IsPathDelimiter(char c) {
    return c == '/' || c == '\\';
}

std::size_t FileNameStart(std::string_view path) {
    const std::size_t delimiter = path.find_last_of("/\\");
    if (delimiter != std::string_view::npos) return delimiter + 1;
    // "C:name" is the name in the current folder of drive C.
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(WideOf(utf8));
}

std::string Utf8Of(const std::filesystem::path& path) {
    return Utf8OfWide(path.native());
}

}  // namespace hofblick
