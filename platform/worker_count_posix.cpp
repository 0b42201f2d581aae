// The processors of the process's affinity mask on POSIX systems.
#include <sched.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <thread>

#include "platform/worker_count.h"

namespace hofblick {

namespace {

unsigned HardwareThreads() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

}  // namespace

unsigned ProcessorsAvailable() {
    // The mask may be larger than a cpu_set_t on a machine of many processors: the set grows
    // until the system accepts its size.
    for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (set == nullptr) break;
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> owner(
            set, [](cpu_set_t* s) { CPU_FREE(s); });
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) {
            const int count = CPU_COUNT_S(size, set);
            return count > 0 ? static_cast<unsigned>(count) : HardwareThreads();
        }
        if (errno != EINVAL) break;
    }
    return HardwareThreads();
}

}  // namespace hofblick
