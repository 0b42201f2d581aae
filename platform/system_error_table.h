// The table of German reasons of one operating system's error numbers (system_errors_posix.cpp,
// system_errors_windows.cpp), read by GermanSystemReason.
#pragma once

#include <span>
#include <string_view>

namespace hofblick {

struct SystemErrorReason {
    int number;
    std::string_view text;
};

// The rows of this system's table; the first row of a number counts.
std::span<const SystemErrorReason> SystemErrorReasons();

}  // namespace hofblick
