// What the *_posix.cpp files share: the owner of an open file descriptor, and reading and writing
// at a position of an open file, each again after a call that a signal interrupted or that did
// only part of the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hofblick {

// A file descriptor that is closed with its owner; -1 holds none.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    // Gives the descriptor up without closing it, to a caller that closes it itself and checks
    // what closing reports.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void Reset(int fd = -1);

  private:
    int fd_ = -1;
};

// Writes all of `bytes` at `offset` of the file `fd`: 0, or the errno of the call that failed.
int WriteAllAt(int fd, std::uint64_t offset, std::string_view bytes);

// What a read at a position gave: the bytes read, fewer than asked only at the end of the file;
// or the errno of the call that failed (0: none).
struct ReadAtResult {
    std::size_t count = 0;
    int error = 0;
};

// Reads up to `size` bytes at `offset` of the file `fd` into `into`.
ReadAtResult ReadAllAt(int fd, std::uint64_t offset, char* into, std::size_t size);

}  // namespace hofblick
