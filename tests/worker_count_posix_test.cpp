// The number of worker threads: HOFBLICK_THREADS when it is a positive whole number, else the
// processors of the process's affinity mask.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/worker_count.h"

namespace hofblick {
namespace {

TEST(WorkerCountTest, TakesAPositiveSettingElseTheProcessorsAvailable) {
    const unsigned available = ProcessorsAvailable();
    struct Case {
        std::optional<std::string> setting;
        unsigned expected;  // 0: the processors available
    };
    const Case cases[] = {
        {"1", 1}, {"4", 4},  {"64", 64}, {std::nullopt, 0}, {"0", 0},           {"-2", 0},
        {"", 0},  {"3x", 0}, {" 3", 0},  {"two", 0},        {"99999999999", 0},
    };
    for (const Case& c : cases) {
        if (c.setting) {
            setenv("HOFBLICK_THREADS", c.setting->c_str(), 1);
        } else {
            unsetenv("HOFBLICK_THREADS");
        }
        EXPECT_EQ(WorkerCount(), c.expected == 0 ? available : c.expected)
            << (c.setting ? *c.setting : "(unset)");
    }
    unsetenv("HOFBLICK_THREADS");
}

// What WorkerCount() gives in a child process bound to `processors` of the parent's processors,
// with HOFBLICK_THREADS set to `setting` (or unset); nullopt when the child could not be bound.
std::optional<unsigned> WorkerCountOfChild(int processors, const char* setting) {
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        cpu_set_t parent;
        CPU_ZERO(&parent);
        if (sched_getaffinity(0, sizeof parent, &parent) != 0) _exit(255);
        cpu_set_t bound;
        CPU_ZERO(&bound);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
            if (!CPU_ISSET(cpu, &parent)) continue;
            CPU_SET(cpu, &bound);
            ++taken;
        }
        if (taken < processors || sched_setaffinity(0, sizeof bound, &bound) != 0) _exit(255);
        if (setting != nullptr) {
            setenv("HOFBLICK_THREADS", setting, 1);
        } else {
            unsetenv("HOFBLICK_THREADS");
        }
        _exit(static_cast<int>(std::min(WorkerCount(), 254u)));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return std::nullopt;
    return static_cast<unsigned>(WEXITSTATUS(status));
}

TEST(WorkerCountTest, ProcessBoundToFewerProcessorsGetsThatMany) {
    struct Case {
        int processors;       // of the parent's, bound in the child
        const char* setting;  // HOFBLICK_THREADS, null: unset
        unsigned expected;
    };
    const Case cases[] = {
        {1, nullptr, 1},
        {2, nullptr, 2},
        {1, "4", 4},  // the setting still decides
        {1, "0", 1},
    };
    const unsigned available = ProcessorsAvailable();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.processors) + " processor(s), HOFBLICK_THREADS=" +
                     (c.setting != nullptr ? c.setting : "(unset)"));
        if (static_cast<unsigned>(c.processors) > available) {
            // A machine of one processor cannot bind a child to two.
            continue;
        }
        const std::optional<unsigned> count = WorkerCountOfChild(c.processors, c.setting);
        ASSERT_TRUE(count.has_value()) << "the child could not be bound to its processors";
        EXPECT_EQ(*count, c.expected);
    }
}

}  // namespace
}  // namespace hofblick
