// The built program under hostile conditions that only POSIX systems make easy to stage: a full
// temporary folder or target folder, a missing temporary folder, an input that shrinks while it
// is read, a signal in the middle of a report, a reader that goes away, a terminal as standard
// output and a named pipe among the reports. Whatever happens, a
// report is whole or not there, an earlier one stays, nothing is left behind, and the user reads
// only the program's German messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "test_support.h"

namespace hofblick {

namespace {

namespace fs = std::filesystem;

// A large realistic input made with data/Elemente.dat, the built program's dictionary.
void MakeInput(const std::string& path, int megabytes) {
    ASSERT_EQ(
        std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' " + std::to_string(megabytes) +
                     " '" + path + "' 1 '" + SourcePath("data/Elemente.dat") + "' >/dev/null")
                        .c_str()),
        0);
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// A small folder that fills up: a tmpfs of 1 MB mounted for the test. Where the test may not
// mount one, Mounted() is false and the test is skipped with a line saying so.
class SmallFolder {
  public:
    explicit SmallFolder(const std::string& path) : path_(path) {
        fs::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallFolder() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallFolder(const SmallFolder&) = delete;
    SmallFolder& operator=(const SmallFolder&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool mounted_ = false;
};

// The program started with `arguments` and TMPDIR=`tmp`, its standard output into `stdoutFile`
// and its standard error into `stderrFile`; returns its process id.
pid_t Start(const std::vector<std::string>& arguments, const std::string& tmp,
            const std::string& stdoutFile, const std::string& stderrFile) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::setenv("TMPDIR", tmp.c_str(), 1);
    if (std::freopen(stdoutFile.c_str(), "w", stdout) == nullptr) ::_exit(126);
    if (std::freopen(stderrFile.c_str(), "w", stderr) == nullptr) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(HOFBLICK_EXE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(HOFBLICK_EXE, argv.data());
    ::_exit(127);
}

// Waits until the program has a file of one of `folders` open (it writes its report), or ends;
// true for the former.
bool WaitUntilWriting(pid_t child, const std::vector<std::string>& folders) {
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    for (;;) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fds, ec)) {
            const std::string link = fs::read_symlink(entry.path(), ec).string();
            for (const std::string& folder : folders) {
                if (link.rfind(folder + "/", 0) == 0) return true;
            }
        }
        if (::waitpid(child, nullptr, WNOHANG) != 0) return false;
        ::usleep(1000);
    }
}

// The bytes that the program run with `arguments` writes to standard output when that is a
// terminal (a pseudo-terminal in raw mode, which passes the bytes on unchanged); its exit code in
// `exitCode`.
std::string TerminalOutputOf(const std::vector<std::string>& arguments, int& exitCode) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "(no pseudo-terminal)";
    termios mode{};
    ::tcgetattr(slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, master);
    std::vector<char*> argv{const_cast<char*>(HOFBLICK_EXE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned =
        ::posix_spawn(&child, HOFBLICK_EXE, &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                break;  // EIO once the program has closed its side
            }
        }
    }
    ::close(master);
    int status = 0;
    exitCode = spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
                   ? WEXITSTATUS(status)
                   : -1;
    return output;
}

int ExitCodeOf(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// A temporary folder or a target folder that fills up while the workbook is written: exit 1
// with the German message and nothing else on either stream, the earlier target as it was, and
// no file left in either folder.
TEST(BatchFullFolders, AFullFolderEndsTheWorkbookWithTheGermanMessageOnly) {
    TempDir dir;
    SmallFolder small(dir.File("klein"));
    if (!small.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (mount needs root): a full folder is not "
                        "tested";
    }
    const std::string input = dir.File("gross.ads");
    MakeInput(input, 8);
    const std::string roomy = dir.File("weit");
    fs::create_directory(roomy);
    const struct {
        const char* name;
        bool smallTemporaryFolder;
        bool smallTarget;
        bool stream;  // /OUTFILE=/dev/stdout
        const char* kind;
    } cases[] = {
        {"temporary folder full, workbook", true, false, false, "XLSX"},
        {"temporary folder full, workbook to standard output", true, false, true, "XLSX"},
        {"target folder full, workbook", false, true, false, "XLSX"},
        {"target folder full, CSV table", false, true, false, "CSV"},
        {"target folder full, text report", false, true, false, "TEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& folder : {small.Path(), roomy}) {
            for (const std::string& name : Names(folder)) fs::remove_all(folder + "/" + name);
        }
        const std::string tmp = c.smallTemporaryFolder ? small.Path() : roomy;
        const std::string targetFolder = c.smallTarget ? small.Path() : roomy;
        const std::string target = targetFolder + "/bericht";
        WriteBytes(target, "alt");
        const std::string out = dir.File("stdout");
        const std::string err = dir.File("stderr");
        const pid_t child = Start({"/BATCH", "/INFILE=" + input,
                                   "/OUTFILE=" + std::string(c.stream ? "/dev/stdout" : target),
                                   std::string("/OUTPUT=") + c.kind},
                                  tmp, out, err);
        ASSERT_EQ(ExitCodeOf(child), 1);
        const std::string shownName = c.stream ? "/dev/stdout" : target;
        const std::string message = ReadBytes(out);
        EXPECT_EQ(message.rfind("Datei \"" + shownName + "\" kann nicht geschrieben werden. ", 0),
                  0u)
            << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        if (c.smallTemporaryFolder) {
            EXPECT_NE(message.find("Ordner für temporäre Dateien \"" + small.Path() + "\""),
                      std::string::npos)
                << message;
        }
        // A sanitizer build never silences standard error, so that its reports are seen.
        if (!HOFBLICK_SANITIZED) {
            EXPECT_EQ(ReadBytes(err), "") << "no library text";
        }
        EXPECT_EQ(ReadBytes(target), "alt");
        EXPECT_EQ(Names(targetFolder), std::vector<std::string>{"bericht"});
        if (c.smallTemporaryFolder) {
            EXPECT_TRUE(Names(small.Path()).empty());
        }
    }
}

// A temporary folder that is missing, or a file, gives way to the system's own: the workbook to
// standard output is written whole, and nothing of the library reaches the user.
TEST(BatchTemporaryFolder, AnUnusableTmpdirFallsBackToTheSystemsFolder) {
    TempDir dir;
    const std::string input = dir.File("klein.ads");
    MakeInput(input, 1);
    WriteBytes(dir.File("datei"), "keine Ordner");
    for (const std::string& tmp : {std::string("/nonexistent"), dir.File("datei")}) {
        SCOPED_TRACE(tmp);
        const std::string out = dir.File("mappe.xlsx");
        const std::string err = dir.File("stderr");
        const pid_t child = Start(
            {"/BATCH", "/INFILE=" + input, "/OUTFILE=/dev/stdout", "/OUTPUT=XLSX"}, tmp, out, err);
        ASSERT_EQ(ExitCodeOf(child), 0);
        EXPECT_EQ(ReadBytes(err), "");
        std::string sheets;
        EXPECT_TRUE(RunPythonReader("xlsx_dump.py", out, "python3-openpyxl", sheets));
        EXPECT_NE(sheets.find("Inhalt"), std::string::npos);
    }
}

// An input that shrinks while its report is written ends every kind with the read error, and
// the earlier target stays as it was. (The check report reads the whole file before it writes.)
TEST(BatchInputs, AnInputThatShrinksWhileItIsReportedGivesTheReadError) {
    TempDir dir;
    const std::string original = dir.File("gross.ads");
    MakeInput(original, 60);
    const std::string targets = dir.File("ziel");
    fs::create_directory(targets);
    for (const char* kind : {"XLSX", "CSV", "TEXT"}) {
        SCOPED_TRACE(kind);
        const std::string input = dir.File("schrumpft.ads");
        fs::copy_file(original, input, fs::copy_options::overwrite_existing);
        const std::string target = targets + "/bericht";
        WriteBytes(target, "alt");
        const std::string out = dir.File("stdout");
        const pid_t child = Start(
            {"/BATCH", "/INFILE=" + input, "/OUTFILE=" + target, std::string("/OUTPUT=") + kind},
            dir.Folder(), out, dir.File("stderr"));
        ASSERT_TRUE(WaitUntilWriting(child, {targets}))
            << "the program ended before it wrote; a larger input is needed";
        fs::resize_file(input, 4096);
        ASSERT_EQ(ExitCodeOf(child), 1);
        EXPECT_EQ(ReadBytes(out), std::string(kMsgAdisNotReadable) + "\n");
        EXPECT_EQ(ReadBytes(target), "alt");
        EXPECT_EQ(Names(targets), std::vector<std::string>{"bericht"});
    }
}

// The program ended by any signal in the middle of a workbook or a table, to a file or to a
// stream, leaves nothing in the target folder or the temporary folder, and the earlier target as
// it was.
TEST(BatchTargets, AWorkbookEndedByASignalLeavesNothingBehind) {
    TempDir dir;
    const std::string input = dir.File("gross.ads");
    MakeInput(input, 40);
    const std::string targets = dir.File("ziel");
    const std::string tmp = dir.File("tmp");
    for (const char* kind : {"XLSX", "CSV"}) {
        for (const bool stream : {false, true}) {
            // A table to a stream has no file to leave.
            if (stream && std::string(kind) != "XLSX") continue;
            for (const int signal : {SIGKILL, SIGTERM, SIGPIPE}) {
                SCOPED_TRACE(std::string(kind) + (stream ? ", stream, " : ", file, ") +
                             strsignal(signal));
                fs::remove_all(targets);
                fs::remove_all(tmp);
                fs::create_directory(targets);
                fs::create_directory(tmp);
                const std::string target = targets + "/bericht";
                WriteBytes(target, "alt");
                // A stream target is /dev/null: what the program writes there leaves no trace.
                const pid_t child = Start(
                    {"/BATCH", "/INFILE=" + input, "/OUTFILE=" + (stream ? "/dev/stdout" : target),
                     std::string("/OUTPUT=") + kind},
                    tmp, "/dev/null", dir.File("stderr"));
                ASSERT_TRUE(WaitUntilWriting(child, {targets, tmp}))
                    << "the program ended before it wrote; a larger input is needed";
                ::kill(child, signal);
                EXPECT_EQ(ExitCodeOf(child), 128 + signal);
                EXPECT_EQ(Names(targets), std::vector<std::string>{"bericht"});
                EXPECT_EQ(ReadBytes(target), "alt");
                EXPECT_TRUE(Names(tmp).empty());
            }
        }
    }
}

// A reader of standard output that goes away (a broken pipe) leaves nothing in the temporary
// folder, whatever the kind.
TEST(BatchTargets, ABrokenPipeLeavesNothingBehind) {
    TempDir dir;
    const std::string input = dir.File("gross.ads");
    MakeInput(input, 4);
    const std::string tmp = dir.File("tmp");
    fs::create_directory(tmp);
    for (const char* kind : {"XLSX", "CSV", "TEXT", "HTML"}) {
        SCOPED_TRACE(kind);
        std::string output;
        const int exitCode =
            RunCommand("TMPDIR=" + Quoted(tmp) + " " + Quoted(HOFBLICK_EXE) + " /BATCH " +
                           Quoted("/INFILE=" + input) + " /OUTFILE=/dev/stdout /OUTPUT=" + kind +
                           " 2>/dev/null | head -c 100 >/dev/null",
                       output);
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(Names(tmp).empty());
    }
}

// On a terminal each CR inside a message is a line break, so that the lines of the message stay
// readable; a pipe gets the message's bytes as they are.
TEST(BatchOutput, ATerminalShowsEachCarriageReturnAsALineBreak) {
    TempDir dir;
    std::string packed = "\x1F\x8B\x08\x00";
    for (int i = 0; i < 40; ++i) packed += static_cast<char>(0x80 + i) + std::string("\n\x01");
    WriteBytes(dir.File("gepackt.ads"), packed);
    const std::vector<std::string> arguments = {"/BATCH", "/INFILE=" + dir.File("gepackt.ads"),
                                                "/OUTFILE=" + dir.File("bericht.txt"),
                                                "/OUTPUT=TEXT"};
    std::string shown(kMsgNothingReadable);
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    int exitCode = -1;
    EXPECT_EQ(TerminalOutputOf(arguments, exitCode), shown + "\n");
    EXPECT_EQ(exitCode, 1);

    std::string output;
    std::string command = Quoted(HOFBLICK_EXE);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    EXPECT_EQ(RunCommand(command + " >" + Quoted(dir.File("ausgabe.txt")), output), 1);
    EXPECT_EQ(ReadBytes(dir.File("ausgabe.txt")), std::string(kMsgNothingReadable) + "\n");
}

// A named pipe, a device or a socket named like a report in the output folder of a many-files
// run is refused for that file, with or without a reader, and the run goes on with the others.
TEST(BatchManyFiles, AReportNamedLikeAPipeOrADeviceIsRefused) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool reader;
    } cases[] = {
        {"a pipe with a reader",
         [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, true},
        {"a pipe without a reader",
         [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false},
        {"a link to /dev/null",
         [](const std::string& f) { ASSERT_EQ(::symlink("/dev/null", f.c_str()), 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir.File("ein"));
        fs::create_directories(dir.File("aus"));
        fs::copy_file(SourcePath("data/examples/bestand.ads"), dir.File("ein/herde.ads"));
        fs::copy_file(SourcePath("data/examples/bestand.ads"), dir.File("ein/kuh.ads"));
        c.make(dir.File("aus/herde.txt"));
        const int reader =
            c.reader ? ::open(dir.File("aus/herde.txt").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::string output;
        EXPECT_EQ(
            RunCommand(Quoted(HOFBLICK_EXE) + " /BATCH " + Quoted("/INFILE=" + dir.File("ein")) +
                           " " + Quoted("/OUTFILE=" + dir.File("aus")) + " /OUTPUT=TEXT",
                       output),
            1);
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(output, dir.File("ein") + "/herde.ads: Der Bericht \"" + dir.File("aus") +
                              "/herde.txt\" ist eine Pipe, ein Gerät oder ein Socket; bei "
                              "mehreren ADIS-Dateien schreibt Hofblick Berichte nur in Dateien.\n"
                              "1 von 2 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n");
        EXPECT_TRUE(fs::is_regular_file(dir.File("aus/kuh.txt")));
        EXPECT_FALSE(fs::is_regular_file(dir.File("aus/herde.txt")));
    }
}

}  // namespace hofblick
