// The number of worker threads: the environment's choice or the processors the process may use.
#include "platform/worker_count.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace hofblick {

unsigned WorkerCount() {
    // Only read here, never written by the program: the value may be taken on any thread.
    if (const char* setting = std::getenv("HOFBLICK_THREADS")) {
        const char* const end = setting + std::strlen(setting);
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(setting, end, value);
        if (error == std::errc() && stop == end && value > 0) return value;
    }
    return ProcessorsAvailable();
}

}  // namespace hofblick
