// The process on POSIX systems: arguments and standard streams are bytes, passed on unchanged,
// except that a terminal gets each CR as a line feed.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <streambuf>

#include "platform/process.h"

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
