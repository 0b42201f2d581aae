// The number of worker threads: HOFBLICK_THREADS when it is a positive whole number, else the
// hardware's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "base/worker_count.h"

namespace hofblick {
namespace {

TEST(WorkerCountTest, TakesAPositiveSettingElseTheHardware) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    struct Case {
        std::optional<std::string> setting;
        unsigned expected;
    };
    const Case cases[] = {
        {"1", 1},
        {"4", 4},
        {"64", 64},
        {std::nullopt, hardware},
        {"0", hardware},
        {"-2", hardware},
        {"", hardware},
        {"3x", hardware},
        {" 3", hardware},
        {"two", hardware},
        {"99999999999", hardware},
    };
    for (const Case& c : cases) {
        if (c.setting) {
            setenv("HOFBLICK_THREADS", c.setting->c_str(), 1);
        } else {
            unsetenv("HOFBLICK_THREADS");
        }
        EXPECT_EQ(WorkerCount(), c.expected) << (c.setting ? *c.setting : "(unset)");
    }
    unsetenv("HOFBLICK_THREADS");
}

}  // namespace
}  // namespace hofblick
