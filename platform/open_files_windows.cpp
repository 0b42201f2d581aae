// The open-file limit on Windows: the C library's streams (FILE), 512 at first, at most 2,048.
#include <cstdio>

#include "platform/open_files.h"

namespace hofblick {

std::uint64_t RaiseOpenFileLimit(std::uint64_t needed) {
    constexpr std::uint64_t kMostStreams = 2048;
    const int now = ::_getmaxstdio();
    if (now >= 0 && static_cast<std::uint64_t>(now) >= needed)
        return static_cast<std::uint64_t>(now);
    ::_setmaxstdio(static_cast<int>(needed < kMostStreams ? needed : kMostStreams));
    const int after = ::_getmaxstdio();
    return after >= 0 ? static_cast<std::uint64_t>(after) : needed;
}

}  // namespace hofblick
