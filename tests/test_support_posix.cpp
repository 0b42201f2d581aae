// Helpers of the tests that run programs through the POSIX shell.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// Within single quotes the shell takes every character literally except the quote itself. That one
// closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An
// empty text becomes '' and still counts as an argument.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string CommandLine(const std::vector<std::string>& arguments, const std::string& program) {
    std::string command = ShellQuoted(program);
    for (const std::string& arg : arguments) command += " " + ShellQuoted(arg);
    return command;
}

}  // namespace

// Gives the exit code of the command, or -1 if no pipe could be opened. Only standard output is
// read, so a caller that wants the errors too adds 2>&1 to the command.
int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose waits for the shell and yields its status. It must follow the reading loop, as
    // closing the pipe earlier would cut off a command that still writes.
    const int status = ::pclose(pipe);
    // A death by signal is given the number a shell would report for it: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

::testing::AssertionResult RunPythonReader(std::string_view script, const std::string& file,
                                           std::string_view package, std::string& output) {
    // Standard error (warnings of a module, say) stays out of what is read; a failing run is
    // repeated to show it.
    const std::string command = "/usr/bin/python3 " +
                                ShellQuoted(SourcePath("tests/" + std::string(script))) + " " +
                                ShellQuoted(file);
    const int code = RunCommand(command + " 2>/dev/null", output);
    // Only the output comes from this second run; the code of the first one still decides, even if
    // the repetition succeeds.
    if (code != 0) RunCommand(command + " 2>&1", output);
    // 127 is the shell's code for a program it cannot find.
    if (code == 3 || code == 127) {
        return ::testing::AssertionFailure()
               << "/usr/bin/python3 with " << package << " is needed to read " << file
               << " back; install the Debian packages python3 and " << package
               << ". Output: " << output;
    }
    if (code != 0) {
        return ::testing::AssertionFailure()
               << script << " could not read " << file << " (exit code " << code << "): " << output;
    }
    return ::testing::AssertionSuccess();
}

int RunHofblick(const std::vector<std::string>& arguments, std::string& output,
                const std::string& programPath) {
    return RunCommand(CommandLine(arguments, programPath), output);
}

// The folder changes only in the shell started here, not in the test process. If cd fails, &&
// keeps the program from running and the caller gets the shell's error code. A relative
// programPath is looked up from the new folder.
int RunHofblickIn(const std::string& folder, const std::vector<std::string>& arguments,
                  std::string& output, const std::string& programPath) {
    return RunCommand("cd " + ShellQuoted(folder) + " && " + CommandLine(arguments, programPath),
                      output);
}

void UnsetEnvironment(const char* name) {
    ::unsetenv(name);
}

void SetEnvironment(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

// True means that a file now stands at path which this process cannot open for reading.
bool MakeUnopenableFile(const std::string& path) {
    auto unopenable = [](const std::string& p) {
        FILE* f = std::fopen(p.c_str(), "rb");
        if (f == nullptr) return true;
        std::fclose(f);
        return false;
    };
    WriteBytes(path, "x");
    fs::permissions(path, fs::perms::none);
    if (unopenable(path)) return true;
    // The file has to go first, since a symbolic link cannot be created over an existing entry.
    fs::remove(path);
    // Root reads any file; the kernel's write-only settings refuse reading even to root.
    std::error_code ec;
    fs::create_symlink("/proc/sys/vm/drop_caches", path, ec);
    return !ec && fs::is_regular_file(path) && unopenable(path);
}

}  // namespace hofblick
