// Helpers of the tests that start the built program on Windows: CreateProcessW with a command line
// that the program's CommandLineToArgvW splits back into the arguments given, and its standard
// output read through a pipe and back from the form it has for Windows callers.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "base/text_encoding.h"
#include "platform/windows_support.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// One argument quoted so that CommandLineToArgvW gives it back as it is: backslashes are doubled
// only before a quote, which is escaped.
std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(2 * backslashes + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The program's path as Windows takes it: "/" separating the folders becomes "\".
std::wstring WindowsPath(const std::string& path) {
    std::wstring wide = WideOf(path);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

struct Run {
    bool started = false;
    DWORD exitCode = 0;
    std::string output;
};

Run Start(const std::string* folder, const std::vector<std::string>& arguments,
          const std::string& programPath) {
    Run run;
    const std::wstring program = WindowsPath(programPath);
    std::wstring commandLine = QuotedArgument(program);
    for (const std::string& argument : arguments)
        commandLine += L" " + QuotedArgument(WideOf(argument));

    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return run;
    UniqueHandle reader(readEnd);
    UniqueHandle writer(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    UniqueHandle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const std::wstring directory = folder != nullptr ? WindowsPath(*folder) : std::wstring();
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          folder != nullptr ? directory.c_str() : nullptr, &startup, &process)) {
        return run;
    }
    run.started = true;
    UniqueHandle processHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    // Only the program holds the pipe's writing end now: reading ends when the program ends.
    writer.Reset();
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        run.output.append(buffer, count);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    return run;
}

// A program that the system could not start, or that ended with a status of the system (such as
// a DLL that failed to initialize) before it printed anything: under Wine on a loaded machine this
// happens now and then, and the start is tried once more, saying so.
bool FailedToStart(const Run& run) {
    return !run.started || (run.output.empty() && run.exitCode >= 0xC0000000u);
}

// What the program printed for a Windows caller (Windows-1252, CR LF ending each line) as the
// tests compare it: UTF-8 with "\n" ending each line; a CR inside a line stays.
std::string Utf8Lines(std::string_view printed) {
    std::string lines;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] == '\r' && i + 1 < printed.size() && printed[i + 1] == '\n') continue;
        lines += printed[i];
    }
    return DecodeWindows1252(lines);
}

int RunIn(const std::string* folder, const std::vector<std::string>& arguments, std::string& output,
          const std::string& programPath) {
    Run run = Start(folder, arguments, programPath);
    if (FailedToStart(run)) {
        std::fprintf(stderr, "%s did not start (exit code 0x%lx); starting it once more\n",
                     programPath.c_str(), static_cast<unsigned long>(run.exitCode));
        run = Start(folder, arguments, programPath);
    }
    output = Utf8Lines(run.output);
    return run.started ? static_cast<int>(run.exitCode) : -1;
}

}  // namespace

int RunHofblick(const std::vector<std::string>& arguments, std::string& output,
                const std::string& programPath) {
    return RunIn(nullptr, arguments, output, programPath);
}

int RunHofblickIn(const std::string& folder, const std::vector<std::string>& arguments,
                  std::string& output, const std::string& programPath) {
    return RunIn(&folder, arguments, output, programPath);
}

void UnsetEnvironment(const char* name) {
    ::SetEnvironmentVariableW(WideOf(name).c_str(), nullptr);
    _putenv_s(name, "");
}

void SetEnvironment(const char* name, const std::string& value) {
    ::SetEnvironmentVariableW(WideOf(name).c_str(), WideOf(value).c_str());
    _putenv_s(name, value.c_str());
}

}  // namespace hofblick
