// The memory of a mapped input: pages that a reader has passed are given back to the system and
// read from the file again, unchanged, when they are read once more.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/input_bytes.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// The resident kilobytes of the mapping that holds `address`, from /proc/self/smaps.
long ResidentKb(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream header(line);
        if (header >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return std::stol(line.substr(4));
        }
    }
    return -1;
}

long TouchAll(std::string_view bytes) {
    long sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 512) sum += bytes[i];
    return sum;
}

}  // namespace

TEST(InputBytes, ReleasedPagesLeaveMemoryAndReadTheSameAgain) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const long pageKb = static_cast<long>(page / 1024);
    TempDir dir;
    std::string content;
    for (std::size_t i = 0; i < 64 * page; ++i) content.push_back(static_cast<char>('a' + i % 23));
    WriteBytes(dir.File("gross.ads"), content);
    const std::shared_ptr<const InputBytes> bytes = InputBytes::Open(dir.File("gross.ads"));
    ASSERT_TRUE(bytes);
    const std::string_view view = bytes->View();
    EXPECT_GT(TouchAll(view), 0);
    ASSERT_EQ(ResidentKb(view.data()), 64 * pageKb);

    // Only whole pages within the range: the first and the last page here stay.
    bytes->Release(1, view.size() - 1);
    EXPECT_EQ(ResidentKb(view.data()), 2 * pageKb);
    bytes->Release(0, view.size());
    EXPECT_EQ(ResidentKb(view.data()), 0);
    EXPECT_EQ(view, content);
    EXPECT_EQ(ResidentKb(view.data()), 64 * pageKb);

    // Bytes held in memory stay where they are.
    const std::shared_ptr<const InputBytes> held = InputBytes::FromString(content);
    held->Release(0, content.size());
    EXPECT_EQ(held->View(), content);
}

}  // namespace hofblick
