// The process on POSIX systems: arguments and standard streams are bytes, passed on unchanged.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/process.h"

namespace hofblick {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::ostream& MessageOutput() {
    return std::cout;
}

std::ostream& WarningOutput() {
    return std::cerr;
}

void ShowNotice(const std::string& text) {
    MessageOutput() << text;
    MessageOutput().flush();
}

void MapLargeBlocksApart() {
    // A fixed threshold: the C library otherwise raises it to the size of the largest mapped
    // block freed, and then serves such blocks from the heap, zeroing every page.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

StandardErrorSilenced::StandardErrorSilenced() : saved_(-1) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
}

StandardErrorSilenced::~StandardErrorSilenced() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace hofblick
