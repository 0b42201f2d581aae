// The owner of a file descriptor, and reading and writing at a position of an open file (see
// posix_support.h).
#include <unistd.h>

#include <cerrno>

#include "platform/posix_support.h"

namespace hofblick {

// The descriptor passed in must not be the one already held, since that one is closed first.
void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

int WriteAllAt(int fd, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // After a short write the rest follows on: with 4 of 10 bytes written at offset 100, the
        // next call writes 6 at 104.
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return 0;
}

ReadAtResult ReadAllAt(int fd, std::uint64_t offset, char* into, std::size_t size) {
    ReadAtResult result;
    while (result.count < size) {
        const ssize_t n = ::pread(fd, into + result.count, size - result.count,
                                  static_cast<off_t>(offset + result.count));
        if (n < 0) {
            if (errno == EINTR) continue;
            // The count keeps what earlier rounds read, so a caller has to check the error first.
            result.error = errno;
            return result;
        }
        // Zero bytes mean the end of the file, which leaves a smaller count and no error.
        if (n == 0) break;
        result.count += static_cast<std::size_t>(n);
    }
    return result;
}

}  // namespace hofblick
