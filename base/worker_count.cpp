// The number of worker threads: the environment's choice, or one per core.
#include "base/worker_count.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

namespace hofblick {

unsigned WorkerCount() {
    if (const char* value = std::getenv("HOFBLICK_THREADS")) {
        const std::string_view text(value);
        unsigned count = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        if (error == std::errc() && end == text.data() + text.size() && count > 0) return count;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace hofblick
