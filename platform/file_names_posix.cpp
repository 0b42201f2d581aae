// File names on POSIX systems: the bytes of a name are the name.
#include <sys/stat.h>

#include <system_error>

#include "platform/file_names.h"

namespace hofblick {

// Asks the system what a name leads to, following links, and takes a failed query as a no. Paths
// are cut at "/" alone and pass to and from std::filesystem unconverted.
bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool IsStreamFile(const std::string& path) {
    struct stat st {};
    // stat does not open the file, so asking about a pipe neither waits for a writer nor consumes
    // bytes.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
           S_ISSOCK(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // Inode numbers are unique only within one device, so both must match.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsPathDelimiter(char c) {
    return c == '/';
}

std::size_t FileNameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // "/tmp/a" gives 5; "tmp/" gives 4, its length, so the name is empty.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string Utf8Of(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace hofblick
