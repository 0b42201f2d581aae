// The process on POSIX systems: arguments and standard streams are bytes, passed on unchanged,
// except that a terminal gets each CR as a line feed; the C library's gmtime with a result of
// each thread's own.
#include <fcntl.h>
#include <locale.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <streambuf>

#include "platform/process.h"
#include "platform/standard_error.h"

// The C library's gmtime keeps its result in one buffer for the whole process, so that a library
// calling it on several threads at once (the .xlsx library, for a workbook's time of writing)
// may read another thread's time half overwritten. This definition in the program comes before
// the C library's for every library the program loads, and keeps one buffer per thread.
extern "C" std::tm* gmtime(const std::time_t* time) noexcept {
    thread_local std::tm result;
    return ::gmtime_r(time, &result);
}

namespace hofblick {

namespace {

// Hands text on to another stream buffer with each CR as a line feed.
class CrAsLineFeedBuffer final : public std::streambuf {
  public:
    explicit CrAsLineFeedBuffer(std::streambuf* target) : target_(target) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char shown =
            traits_type::to_char_type(c) == '\r' ? '\n' : traits_type::to_char_type(c);
        return target_->sputc(shown);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::streamsize done = 0;
        while (done < count) {
            std::streamsize run = 0;
            while (done + run < count && text[done + run] != '\r') ++run;
            if (run > 0 && target_->sputn(text + done, run) != run) return done;
            done += run;
            if (done < count) {
                if (traits_type::eq_int_type(target_->sputc('\n'), traits_type::eof())) return done;
                ++done;
            }
        }
        return done;
    }
    int sync() override { return target_->pubsync(); }

  private:
    std::streambuf* target_;
};

// `standard` as it is, or on a terminal a stream over it that shows each CR as a line break.
std::ostream& ShownOn(std::ostream& standard, int fd, CrAsLineFeedBuffer& buffer,
                      std::ostream& terminal) {
    if (::isatty(fd) != 1) return standard;
    terminal.rdbuf(&buffer);
    terminal.setf(standard.flags() & std::ios::unitbuf);  // standard error is written at once
    return terminal;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::ostream& MessageOutput() {
    static CrAsLineFeedBuffer buffer(std::cout.rdbuf());
    static std::ostream terminal(nullptr);
    static std::ostream& output = ShownOn(std::cout, STDOUT_FILENO, buffer, terminal);
    return output;
}

std::ostream& WarningOutput() {
    static CrAsLineFeedBuffer buffer(std::cerr.rdbuf());
    static std::ostream terminal(nullptr);
    static std::ostream& output = ShownOn(std::cerr, STDERR_FILENO, buffer, terminal);
    return output;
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

int SilenceStandardError() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return -1;
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
    return saved;
}

void RestoreStandardError(int saved) {
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

struct ClassicNumbersOnThisThread::Previous {
    locale_t locale;
};

ClassicNumbersOnThisThread::ClassicNumbersOnThisThread() {
    // Made once and never changed: every thread may use it at once.
    static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (classic == static_cast<locale_t>(0)) return;
    const locale_t previous = ::uselocale(classic);
    if (previous != static_cast<locale_t>(0))
        previous_ = std::make_unique<Previous>(Previous{previous});
}

ClassicNumbersOnThisThread::~ClassicNumbersOnThisThread() {
    if (previous_) ::uselocale(previous_->locale);
}

}  // namespace hofblick
