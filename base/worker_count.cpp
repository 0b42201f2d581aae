// The thread count: a positive HOFBLICK_THREADS decides, else the machine's.
#include "base/worker_count.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hofblick {

unsigned WorkerCount() {
    if (const char* named = std::getenv("HOFBLICK_THREADS"); named != nullptr) {
        const char* end = named + std::strlen(named);
        unsigned count = 0;
        const auto [stop, error] = std::from_chars(named, end, count);
        if (error == std::errc() && stop == end && count > 0) return count;
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

}  // namespace hofblick
