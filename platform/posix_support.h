// What the *_posix.cpp files share: reading and writing at a position of an open file, each
// again after a call that a signal interrupted or that did only part of the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hofblick {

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
