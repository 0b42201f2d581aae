// How many files the process may keep open at once: a library that keeps one temporary file open
// per worksheet needs more than the usual limit. One implementation per system:
// open_files_posix.cpp (the resource limit), open_files_windows.cpp (the C library's streams).
#pragma once

#include <cstdint>

namespace hofblick {

// Raises the number of files that the process may keep open to `needed` where the system allows
// it, and returns the number now allowed (`needed` when the system cannot tell).
std::uint64_t RaiseOpenFileLimit(std::uint64_t needed);

}  // namespace hofblick
