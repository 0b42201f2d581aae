// The process on POSIX systems: arguments and standard streams are bytes, passed on unchanged;
// the C library's gmtime with a result of each thread's own.
#include <fcntl.h>
#include <locale.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

#include "platform/process.h"

// The C library's gmtime keeps its result in one buffer for the whole process, so that a library
// calling it on several threads at once (the .xlsx library, for a workbook's time of writing)
// may read another thread's time half overwritten. This definition in the program comes before
// the C library's for every library the program loads, and keeps one buffer per thread.
extern "C" std::tm* gmtime(const std::time_t* time) noexcept {
    thread_local std::tm result;
    return ::gmtime_r(time, &result);
}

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

void MapLargeBlocksApart() {
    // A fixed threshold: the C library otherwise raises it to the size of the largest mapped
    // block freed, and then serves such blocks from the heap, zeroing every page.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

namespace {

// Standard error belongs to the whole process: those silencing it at the same time share one
// redirection, made by the first and undone by the last.
struct Silencing {
    std::mutex mutex;
    int count = 0;
    int saved = -1;  // standard error's descriptor as it was, or -1
};

Silencing& StandardErrorSilencing() {
    static Silencing silencing;
    return silencing;
}

constexpr bool kSanitizedBuild = HOFBLICK_SANITIZED != 0;

}  // namespace

StandardErrorSilenced::StandardErrorSilenced() : silencing_(!kSanitizedBuild) {
    if (!silencing_) return;
    Silencing& s = StandardErrorSilencing();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.count++ > 0) return;
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    s.saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (s.saved >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
}

StandardErrorSilenced::~StandardErrorSilenced() {
    if (!silencing_) return;
    Silencing& s = StandardErrorSilencing();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (--s.count > 0 || s.saved < 0) return;
    std::fflush(stderr);
    ::dup2(s.saved, STDERR_FILENO);
    ::close(s.saved);
    s.saved = -1;
}

struct ClassicNumbersOnThisThread::Previous {
    locale_t locale;
};

ClassicNumbersOnThisThread::ClassicNumbersOnThisThread() {
    // Made once and never changed: every thread may use it at once.
    static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (classic == static_cast<locale_t>(0)) return;
    const locale_t previous = ::uselocale(classic);
    if (previous != static_cast<locale_t>(0)) previous_ = std::make_unique<Previous>(previous);
}

ClassicNumbersOnThisThread::~ClassicNumbersOnThisThread() {
    if (previous_) ::uselocale(previous_->locale);
}

}  // namespace hofblick
