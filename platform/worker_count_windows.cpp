// The processors of the process's affinity mask on Windows.
#include <windows.h>

#include <bitset>
#include <climits>
#include <thread>

#include "platform/worker_count.h"

namespace hofblick {

unsigned ProcessorsAvailable() {
    // The mask covers the process's processor group; a process of several groups (more than 64
    // processors) reports all of the machine's active processors instead.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        const auto count = static_cast<unsigned>(
            std::bitset<sizeof(DWORD_PTR) * CHAR_BIT>(static_cast<unsigned long long>(process))
                .count());
        if (count > 0) return count;
    }
    const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (active > 0) return static_cast<unsigned>(active);
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

}  // namespace hofblick
