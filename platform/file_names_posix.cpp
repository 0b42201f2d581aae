// File names on POSIX systems: the bytes of a name are the name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <system_error>

#include "platform/file_names.h"

namespace hofblick {

// Answers what a name leads to, and reads the beginning of a file, through std::filesystem and
// POSIX calls. The queries follow links, and a failed one counts as no.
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
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
           S_ISSOCK(st.st_mode);
}

std::optional<std::string> FileStart(const std::string& path, std::size_t bytes) {
    if (path.empty()) return std::nullopt;
    // Not blocking: a pipe opens at once even without a writer, and is then refused by its kind.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> start;
    // The kind is taken from the open descriptor, not from the name, so it describes the very file
    // that is read below.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string read(bytes, '\0');
        std::size_t have = 0;
        bool failed = false;
        // One read may deliver fewer bytes than asked, so the loop goes on until the buffer is
        // full or read returns 0 at the end. An interrupted call is repeated.
        while (have < bytes) {
            const ssize_t n = ::read(fd, read.data() + have, bytes - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
        }
        // After an error the bytes already read are dropped. An empty regular file gives an empty
        // string, not nothing.
        if (!failed) {
            read.resize(have);
            start = std::move(read);
        }
    }
    ::close(fd);
    return start;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // Inode numbers are unique only within one file system, so the device must match too.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsPathDelimiter(char c) {
    return c == '/';
}

std::size_t FileNameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // A path ending in "/" gives its full length, which means an empty file name.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string Utf8Of(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace hofblick
