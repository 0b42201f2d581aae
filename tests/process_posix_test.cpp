// Standard error while a library's texts are silenced: silences that overlap, as those of
// workbooks written at once on several threads do, and builds with sanitizers, whose reports
// always reach standard error.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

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

}  // namespace
}  // namespace hofblick
