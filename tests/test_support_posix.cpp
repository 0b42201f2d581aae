// Helpers of the tests that run programs through the POSIX shell.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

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

int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string CommandLine(const std::vector<std::string>& arguments, const std::string& program) {
    std::string command = ShellQuoted(program);
    for (const std::string& arg : arguments) command += " " + ShellQuoted(arg);
    return command;
}

}  // namespace

int RunHofblick(const std::vector<std::string>& arguments, std::string& output,
                const std::string& programPath) {
    return RunCommand(CommandLine(arguments, programPath), output);
}

int RunHofblickIn(const std::string& folder, const std::vector<std::string>& arguments,
                  std::string& output, const std::string& programPath) {
    return RunCommand("cd " + ShellQuoted(folder) + " && " + CommandLine(arguments, programPath),
                      output);
}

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
    fs::remove(path);
    // Root reads any file; the kernel's write-only settings refuse reading even to root.
    std::error_code ec;
    fs::create_symlink("/proc/sys/vm/drop_caches", path, ec);
    return !ec && fs::is_regular_file(path) && unopenable(path);
}
