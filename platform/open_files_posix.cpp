// The open-file limit on POSIX systems: the soft resource limit, raised up to the hard one.
#include <sys/resource.h>

#include <algorithm>

#include "platform/open_files.h"

namespace hofblick {

std::uint64_t RaiseOpenFileLimit(std::uint64_t needed) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return needed;
    if (limit.rlim_cur >= needed) return limit.rlim_cur;
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = std::min(static_cast<rlim_t>(needed), limit.rlim_max);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : before;
}

}  // namespace hofblick
