// What the process shares between threads that libraries use: standard error while a library's
// texts are silenced (silences that overlap, as those of workbooks written at once on several
// threads do, and builds with sanitizers, whose reports always reach standard error), and the
// result of the C library's gmtime.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "platform/process.h"
#include "tests/test_support.h"

namespace hofblick {
namespace {

// While it lives, standard error goes into the file `path`; then where it went before.
class StandardErrorInto {
  public:
    explicit StandardErrorInto(const std::string& path) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StandardErrorInto() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StandardErrorInto(const StandardErrorInto&) = delete;
    StandardErrorInto& operator=(const StandardErrorInto&) = delete;

  private:
    int saved_;
};

void Say(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// Two silences that end in the order they began, not nested: standard error stays silent until
// the last has ended, and is back then. A build with sanitizers silences nothing.
TEST(StandardErrorSilenced, OverlappingSilencesEndWithTheLast) {
    TempDir dir;
    const std::string path = dir.File("stderr.txt");
    {
        const StandardErrorInto into(path);
        Say("vorher\n");
        auto first = std::make_unique<StandardErrorSilenced>();
        auto second = std::make_unique<StandardErrorSilenced>();
        Say("beide\n");
        first.reset();
        Say("eine\n");
        second.reset();
        Say("nachher\n");
    }
    const bool sanitized = HOFBLICK_SANITIZED != 0;
    EXPECT_EQ(ReadBytes(path), sanitized ? "vorher\nbeide\neine\nnachher\n" : "vorher\nnachher\n");
}

// Workbooks written at once each format their time of writing with gmtime: each thread gets a
// result of its own, which another thread's call leaves as it is.
TEST(Gmtime, EachThreadHasItsOwnResult) {
    const std::time_t first = 0;            // 1.1.1970
    const std::time_t second = 1709275337;  // 1.3.2024 06:42:17
    const std::tm* mine = std::gmtime(&first);
    int otherYear = 0;
    int otherHour = 0;
    std::thread([&] {
        const std::tm* other = std::gmtime(&second);
        otherYear = other->tm_year;
        otherHour = other->tm_hour;
    }).join();
    EXPECT_EQ(mine->tm_year, 70) << "another thread's call leaves this thread's result";
    EXPECT_EQ(mine->tm_mday, 1);
    EXPECT_EQ(otherYear, 124);
    EXPECT_EQ(otherHour, 6);
}

}  // namespace
}  // namespace hofblick
