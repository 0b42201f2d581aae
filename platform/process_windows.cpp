// The process on Windows: the arguments come from the wide command line, and messages leave in
// the form Windows callers read (Windows-1252 with CR LF, or Unicode on a console).
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <string>

#include "base/text.h"
#include "base/text_encoding.h"
#include "platform/process.h"
#include "platform/standard_error.h"
#include "platform/windows_support.h"

namespace hofblick {

namespace {

// A stream buffer that collects UTF-8 text and hands it to a standard handle when flushed.
class StandardHandleBuffer final : public std::streambuf {
  public:
    explicit StandardHandleBuffer(DWORD which) : which_(which) {}
    ~StandardHandleBuffer() override { Send(); }
    StandardHandleBuffer(const StandardHandleBuffer&) = delete;
    StandardHandleBuffer& operator=(const StandardHandleBuffer&) = delete;

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    int sync() override {
        Send();
        return 0;
    }

  private:
    void Send();

    DWORD which_;
    std::string pending_;  // UTF-8, "\n" ending each line
};

void StandardHandleBuffer::Send() {
    if (pending_.empty()) return;
    const std::string text = WithCrLf(pending_);
    pending_.clear();
    const HANDLE handle = ::GetStdHandle(which_);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;  // no standard stream
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        // A console shows Unicode, whatever its code page. A CR inside a message would send the
        // cursor back over what it said; there it is a line break. (Redirected, the bytes stay
        // as they are: callers split a message at its CR.)
        const std::wstring wide = WideOf(WithLoneCrAsCrLf(text));
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    const std::string bytes = EncodeWindows1252(text);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, p, static_cast<DWORD>(left), &written, nullptr)) return;
        p += written;
        left -= written;
    }
}

// True for a program of the Windows subsystem (the window program), which has no console.
bool IsWindowProgram() {
    const auto* image = reinterpret_cast<const BYTE*>(::GetModuleHandleW(nullptr));
    if (image == nullptr) return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return headers->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

// A stream over a standard handle, flushed when the program ends.
struct StandardStream {
    explicit StandardStream(DWORD which) : buffer(which), stream(&buffer) {}
    StandardHandleBuffer buffer;
    std::ostream stream;
};

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8OfWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::ostream& MessageOutput() {
    static StandardStream output(STD_OUTPUT_HANDLE);
    return output.stream;
}

std::ostream& WarningOutput() {
    static StandardStream warnings(STD_ERROR_HANDLE);
    return warnings.stream;
}

void ShowNotice(const std::string& text) {
    if (IsWindowProgram()) {
        std::string shown = text;
        while (!shown.empty() && shown.back() == '\n') shown.pop_back();
        const std::wstring wide = WideOf(WithCrLf(shown));
        ::MessageBoxW(nullptr, wide.c_str(), L"Hofblick", MB_OK | MB_ICONINFORMATION);
        return;
    }
    MessageOutput() << text;
    MessageOutput().flush();
}

void MapLargeBlocksApart() {}

int SilenceStandardError() {
    const int null = ::_open("NUL", _O_WRONLY);
    if (null < 0) return -1;
    const int saved = ::_dup(2);
    if (saved >= 0) ::_dup2(null, 2);
    ::_close(null);
    return saved;
}

void RestoreStandardError(int saved) {
    ::_dup2(saved, 2);
    ::_close(saved);
}

struct ClassicNumbersOnThisThread::Previous {
    int mode;             // of _configthreadlocale
    std::string numbers;  // the thread's LC_NUMERIC, or empty when it was "C" already
};

ClassicNumbersOnThisThread::ClassicNumbersOnThisThread() {
    // Without a locale of the thread's own, setlocale would change every thread's: the process's
    // locale then stays the "C" locale that the program never changes.
    const int mode = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (mode == -1) return;
    previous_ = std::make_unique<Previous>(Previous{mode, std::string()});
    const char* numbers = std::setlocale(LC_NUMERIC, nullptr);
    if (numbers != nullptr && std::strcmp(numbers, "C") != 0) {
        previous_->numbers = numbers;
        std::setlocale(LC_NUMERIC, "C");
    }
}

ClassicNumbersOnThisThread::~ClassicNumbersOnThisThread() {
    if (!previous_) return;
    if (!previous_->numbers.empty()) std::setlocale(LC_NUMERIC, previous_->numbers.c_str());
    ::_configthreadlocale(previous_->mode);
}

}  // namespace hofblick
