// The batch run with what POSIX systems alone have or let a test stage: pipes, devices, sockets
// and links as inputs and targets, files that cannot be opened, permissions, names of any bytes
// and of 255 bytes, letter cases told apart, signals, the shell, the window missing beside the
// program, and workbooks read back by Python. The cases of every system are in batch_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/batch/command_line.h"
#include "app/batch/output_name.h"
#include "app/forms/help_page.h"
#include "report/reports.h"
#include "tests/batch_test_env.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

// The checks that POSIX files take part in: inputs that are no files, files that cannot be
// opened, and names whose letter cases the file system tells apart.
TEST_F(Batch, ChecksOfPosixFilesRunInOrderAndTheFirstFailureIsReported) {
    const std::string in = "/INFILE=%DIR%tiere.ads";
    const std::string out = "/OUTFILE=%DIR%bericht.txt";
    const FirstFailureCase cases[] = {
        {"input is a named pipe",
         {"/BATCH", "/INFILE=%DIR%rohr", out},
         [](BatchEnv& b) { ASSERT_EQ(::mkfifo(b.dir.File("rohr").c_str(), 0600), 0); },
         kMsgAdisFileNotRegular},
        {"input is a device",
         {"/BATCH", "/INFILE=/dev/zero", out},
         nullptr,
         kMsgAdisFileNotRegular},
        {"input is a socket",
         {"/BATCH", "/INFILE=%DIR%sockel", out},
         [](BatchEnv& b) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(s, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = b.dir.File("sockel");
             ASSERT_LT(path.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         kMsgAdisFileNotRegular},
        {"input is a link to a pipe",
         {"/BATCH", "/INFILE=%DIR%verweis.ads", out},
         [](BatchEnv& b) {
             ASSERT_EQ(::mkfifo(b.dir.File("rohr").c_str(), 0600), 0);
             fs::create_symlink(b.dir.File("rohr"), b.dir.File("verweis.ads"));
         },
         kMsgAdisFileNotRegular},
        {"input name letter case kept",
         {"/BATCH", "/INFILE=%DIR%TIERE.ADS", out},
         nullptr,
         kMsgAdisFileMissing},
        {"dictionary cannot be opened",
         {"/BATCH", in, out},
         [](BatchEnv& b) {
             fs::remove(b.program + "Elemente.dat");
             ASSERT_TRUE(MakeUnopenableFile(b.program + "Elemente.dat"));
         },
         kMsgDictionaryNotReadable},
        {"ADIS file cannot be opened",
         {"/BATCH", "/INFILE=%DIR%gesperrt.ads", out},
         [](BatchEnv& b) { ASSERT_TRUE(MakeUnopenableFile(b.dir.File("gesperrt.ads"))); },
         kMsgAdisNotReadable},
        // Where the file system tells letter cases apart, the dictionary in use is the one the
        // conversion reads, also beside one spelled otherwise.
        {"output is the dictionary in use, beside another spelling of its name",
         {"/BATCH", in, "/OUTFILE=%DIR%prog/Elemente.dat", "/OUTPUT=TEXT"},
         [](BatchEnv& b) { WriteBytes(b.program + "elemente.dat", kDictionary); },
         kMsgOutputIsDictionary},
    };
    for (const FirstFailureCase& c : cases) ExpectFirstFailure(c);
}

// A damaged ADED.dat is named as it is spelled in its folder. The Windows program names it as
// it asks for it ("ADED.dat"), whatever its spelling.
TEST_F(Batch, ADamagedAdedDatIsNamedAsItIsSpelled) {
    fs::remove(program + "ADED.dat");
    WriteBytes(program + "aded.DAT", "HOFBLICK-ADED\t1\nX\tkaputt\n");
    const Outcome damaged = Convert({"/BATCH", "/OUTPUT=CSV", In(), Out("neu.csv")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.output.find("aded.DAT\" ist beschädigt (Zeile 2)"), std::string::npos)
        << damaged.output;
    EXPECT_FALSE(fs::exists(dir.File("neu.csv")));
}

// On Windows the window program answers in a message box and opens its window (tests/windows).
TEST_F(Batch, QuestionsForTheUsageOrTheVersionAreAnsweredWithoutAWindow) {
    // A copy of the program without a window beside it: a command line that would open the window
    // ends with the line saying that it is missing.
    fs::copy_file(HOFBLICK_EXE, program + "hofblick");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const struct {
        std::string word;
        std::string answer;
    } cases[] = {
        {"--help", UsageText()},
        {"-h", UsageText()},
        {"/?", UsageText()},
        {"--version", VersionText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::string output;
        EXPECT_EQ(RunHofblick({c.word}, output, program + "hofblick"), 0);
        EXPECT_EQ(output, c.answer);
        // A file of that name is the ADIS file for the window, as any other name.
        if (c.word.front() == '/') continue;
        WriteBytes(dir.File(c.word), kAdis);
        EXPECT_EQ(RunHofblickIn(dir.Folder(), {c.word}, output, program + "hofblick"), 1);
        EXPECT_NE(output.find("Fenster"), std::string::npos) << output;
    }
    EXPECT_EQ(UsageText().rfind("Hofblick ", 0), 0u);
    EXPECT_NE(UsageText().find(BatchSynopsis()), std::string::npos);
    EXPECT_EQ(VersionText(), "Hofblick " + std::string(HOFBLICK_PROJECT_VERSION) + "\n");
}

// On Windows the viewer opens in a window of its own (tests/windows).
TEST_F(Batch, TheProgramOpensTheViewerForAFileBelowABatchFolder) {
    // A copy of the program without a window beside it: a command line that would open the window
    // ends with the line saying that it is missing.
    fs::copy_file(HOFBLICK_EXE, program + "hofblick");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // "/ANSICHT" decides before the batch switch: a file below /batchdaten goes to the viewer.
    std::string output;
    EXPECT_EQ(RunHofblick({"/ANSICHT", "/batchdaten/herde.ads"}, output, program + "hofblick"), 1);
    EXPECT_EQ(output.find(kMsgAdisFileMissing), std::string::npos) << output;
    EXPECT_NE(output.find("Fenster"), std::string::npos) << output;
}

// The workbook takes a stored date as a date exactly where the other kinds do (batch_test.cpp).
// Python reads the workbook back, which a Windows test has not.
TEST_F(Batch, TheWorkbookTakesTheSameValuesForDates) {
#if HOFBLICK_XLSX
    WriteBytes(adis, DateCaseLines());
    ASSERT_EQ(Convert({"/BATCH", In(), Out("mappe.xlsx"), "/OUTPUT=XLSX"}).exitCode, 0);
    std::string book;
    ASSERT_TRUE(RunPythonReader("xlsx_dump.py", dir.File("mappe.xlsx"), "python3-openpyxl", book));
    for (std::size_t i = 0; i < std::size(kDateCases); ++i) {
        SCOPED_TRACE(kDateCases[i].stored);
        // Row 3 on, column 3: the field; "d" a date cell, "s" a text.
        const std::string cell = "cell\t000100 Tier\t" + std::to_string(i + 3) + "\t3\t" +
                                 (*kDateCases[i].iso != '\0' ? "d" : "s") + "\t";
        EXPECT_NE(book.find(cell), std::string::npos) << book;
    }
#else
    GTEST_SKIP() << "this build writes no workbooks";
#endif
}

// Each workbook of a run over many files has the cells of the one that a single run makes when
// given the folder as typed joined with the file's name (batch_test.cpp compares the other kinds).
// Python reads the workbooks back, which a Windows test has not.
TEST(BatchManyFiles, WorkbooksEqualThoseOfSingleRuns) {
#if HOFBLICK_XLSX
    ManyFilesEnv env;
    fs::remove(env.in + "kaputt.ads");
    const Outcome many = env.Convert(
        {"/BATCH", "/INFILE=" + env.dir.File("ein"), "/OUTFILE=" + env.out, "/OUTPUT=XLSX"});
    EXPECT_EQ(many.output, "4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n");
    const std::string single = env.dir.File("einzeln") + "/";
    fs::create_directory(single);
    for (const char* name : {"a.ads", "b.vit", "c.ADS", "notiz.txt"}) {
        SCOPED_TRACE(name);
        const std::string report = DerivedOutputName(name, ReportKind::Xlsx);
        const Outcome one = env.Convert(
            {"/BATCH", "/INFILE=" + env.in + name, "/OUTFILE=" + single + report, "/OUTPUT=XLSX"});
        ASSERT_EQ(one.exitCode, 0) << one.output;
        // A workbook records when it was written: the cells must be equal.
        std::string fromMany;
        std::string fromOne;
        ASSERT_TRUE(
            RunPythonReader("xlsx_dump.py", env.out + report, "python3-openpyxl", fromMany));
        ASSERT_TRUE(RunPythonReader("xlsx_dump.py", single + report, "python3-openpyxl", fromOne));
        EXPECT_EQ(fromMany, fromOne);
        EXPECT_NE(fromMany.find(env.in + name), std::string::npos);
    }
#else
    GTEST_SKIP() << "this build writes no workbooks";
#endif
}

// Windows file names cannot hold control characters.
TEST(BatchManyFiles, ControlCharactersInNamesCannotForgeALine) {
    ManyFilesEnv env;
    const std::string forged = "4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.";
    fs::rename(env.in + "kaputt.ads", env.in + "kaputt\n" + forged + "\r\x1B[1A.ads");
    std::string output;
    EXPECT_EQ(
        RunHofblick({"/BATCH", "/INFILE=" + env.in, "/OUTFILE=" + env.out, "/OUTPUT=TEXT"}, output),
        1);
    EXPECT_EQ(output, env.in + "kaputt\\x0A" + forged +
                          "\\x0D\\x1B[1A.ads: " + std::string(kMsgNothingReadable) +
                          "\n4 von 5 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n");

    // A single run: the name of an output that cannot be created, on one line.
    const std::string folder = env.dir.File("fehlt\n" + forged);
    EXPECT_EQ(RunHofblick({"/BATCH", "/INFILE=" + env.in + "a.ads",
                           "/OUTFILE=" + folder + "/bericht.txt", "/OUTPUT=TEXT"},
                          output),
              1);
    EXPECT_EQ(output.rfind("Datei \"" + env.dir.File("fehlt\\x0A") + forged +
                               "/bericht.txt\" kann nicht erstellt werden.",
                           0),
              0u)
        << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

namespace {

std::string TypeOf(const std::string& path) {
    switch (fs::symlink_status(path).type()) {
        case fs::file_type::regular:
            return "file";
        case fs::file_type::directory:
            return "folder";
        case fs::file_type::symlink:
            return "link";
        case fs::file_type::fifo:
            return "pipe";
        case fs::file_type::character:
            return "device";
        case fs::file_type::not_found:
            return "none";
        default:
            return "other";
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A character device node like /dev/null inside the test folder where the system allows one
// (root, on a file system that allows devices), else /dev/null itself.
std::string NullDevice(const std::string& folder) {
    const std::string node = folder + "null";
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        const int fd = ::open(node.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return node;
        }
        ::unlink(node.c_str());
    }
    return "/dev/null";
}

}  // namespace

// Targets that only POSIX systems have or let a test stage, given to the built program: a pipe or
// a device is written into, never replaced; the dictionary is refused through a link; a link is
// replaced, not written through; a replaced file keeps its permissions; names up to the limit of
// 255 bytes are written. Windows has no pipes, devices or permissions of that kind in its folders.
TEST(BatchTargets, EveryKindOfPosixTargetIsHandledSafely) {
    const std::string report = "Daten der ADIS - Datei ";
    const TargetCase cases[] = {
        {"a pipe",
         [](ProgramEnv& e) {
             const std::string fifo = e.targets + "rohr";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             e.reader = std::thread([&e, fifo] { e.received = ReadBytes(fifo); });
             return fifo;
         },
         "HTML", 0, "",
         [&](ProgramEnv& e, const std::string& target) {
             e.reader.join();
             EXPECT_EQ(e.received.find("<HTML><HEAD><TITLE>" + report), 0u);
             EXPECT_EQ(TypeOf(target), "pipe");
         }},
        {"standard output, a pipe", [](ProgramEnv&) { return std::string("/dev/stdout"); }, "TEXT",
         0, report,
         [](ProgramEnv&, const std::string& target) { EXPECT_EQ(TypeOf(target), "link"); }},
        {"a character device", [](ProgramEnv& e) { return NullDevice(e.targets); }, "EXCEL", 0, "",
         [](ProgramEnv&, const std::string& target) { EXPECT_EQ(TypeOf(target), "device"); }},
        {"the dictionary through a link",
         [](ProgramEnv& e) {
             fs::create_symlink(e.program + "Elemente.dat", e.targets + "verweis.txt");
             return e.targets + "verweis.txt";
         },
         "HTML-KOMPAKT", 1, std::string(kMsgOutputIsDictionary) + "\n", nullptr},
        {"a link to a file",
         [](ProgramEnv& e) {
             WriteBytes(e.targets + "fremd.txt", "fremd");
             fs::create_symlink(e.targets + "fremd.txt", e.targets + "verweis.txt");
             return e.targets + "verweis.txt";
         },
         "TEXT", 0, "",
         [&](ProgramEnv& e, const std::string& target) {
             EXPECT_EQ(TypeOf(target), "file");
             EXPECT_EQ(ReadBytes(target).find(report), 0u);
             EXPECT_EQ(ReadBytes(e.targets + "fremd.txt"), "fremd");
         }},
        {"a private file",
         [](ProgramEnv& e) {
             WriteBytes(e.targets + "privat.txt", "alt");
             fs::permissions(e.targets + "privat.txt",
                             fs::perms::owner_read | fs::perms::owner_write);
             return e.targets + "privat.txt";
         },
         "TEXT", 0, "",
         [&](ProgramEnv&, const std::string& target) {
             EXPECT_EQ(ModeOf(target), 0600u);
             EXPECT_EQ(ReadBytes(target).find(report), 0u);
         }},
        {"a name of 255 bytes",
         [](ProgramEnv& e) { return e.targets + std::string(251, 'n') + ".txt"; }, "TEXT", 0, "",
         [&](ProgramEnv&, const std::string& target) {
             EXPECT_EQ(ReadBytes(target).find(report), 0u);
         }},
        {"a name of 256 bytes",
         [](ProgramEnv& e) { return e.targets + std::string(252, 'n') + ".txt"; }, "TEXT", 1,
         "Datei \"%TARGET%\" kann nicht erstellt werden. Der Dateiname ist zu lang.\n", nullptr},
    };
    for (const TargetCase& c : cases) ExpectTargetHandled(c);
}

// An input that gives its bytes only once is refused with its own message by the built program,
// before anything is read from it (a pipe without a writer would otherwise block) or written.
// Named pipes, /dev/zero and /dev/stdin are POSIX files; the program is started by the shell.
TEST(BatchInputs, APipeADeviceOrASocketIsRefusedAsInput) {
    const struct {
        const char* name;
        std::function<std::string(ProgramEnv&)> prepare;  // the /INFILE= value
    } cases[] = {
        {"a named pipe",
         [](ProgramEnv& e) {
             const std::string fifo = e.dir.File("rohr.ads");
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             return fifo;
         }},
        {"a device that never ends", [](ProgramEnv&) { return std::string("/dev/zero"); }},
        {"standard input", [](ProgramEnv&) { return std::string("/dev/stdin"); }},
    };
    for (const auto& c : cases) {
        for (const char* kind : {"TEXT", "PRUEFBERICHT"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind);
            ProgramEnv env;
            const std::string input = c.prepare(env);
            std::string output;
            // Standard input is a pipe; the named pipe has no writer, so that opening it would
            // block.
            const int exitCode =
                RunCommand("echo DN800001 | '" + env.exe + "' /BATCH '/INFILE=" + input +
                               "' '/OUTFILE=" + env.targets + "bericht' /OUTPUT=" + kind,
                           output);
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(output, std::string(kMsgAdisFileNotRegular) + "\n");
            EXPECT_TRUE(fs::is_empty(env.targets));
        }
    }
}

// The program ended by a signal while it writes its report leaves no temporary file, and an
// earlier report as it was. Signals and /proc are POSIX's.
TEST(BatchTargets, AConversionEndedByASignalLeavesNothingBehind) {
    TempDir dir;
    const std::string input = dir.File("gross.ads");
    ASSERT_EQ(std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' 40 '" + input + "' 1 '" +
                           SourcePath("data/Elemente.dat") + "' >/dev/null")
                              .c_str()),
              0);
    const std::string out = dir.File("ziel");
    for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(out);
        fs::create_directory(out);
        const std::string target = out + "/bericht.txt";
        WriteBytes(target, "alt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            const std::string in = "/INFILE=" + input;
            const std::string outfile = "/OUTFILE=" + target;
            ::execl(HOFBLICK_EXE, HOFBLICK_EXE, "/BATCH", in.c_str(), outfile.c_str(),
                    "/OUTPUT=TEXT", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until the program has a file of the target's folder open: it writes the report.
        const std::string fds = "/proc/" + std::to_string(child) + "/fd";
        bool writing = false;
        while (!writing) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(fds, ec)) {
                const std::string link = fs::read_symlink(entry.path(), ec).string();
                writing = writing || link.rfind(out + "/", 0) == 0;
            }
            if (writing || ::waitpid(child, nullptr, WNOHANG) != 0) break;
            ::usleep(1000);
        }
        ASSERT_TRUE(writing) << "the program ended before it wrote; a larger input is needed";
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"bericht.txt"});
        EXPECT_EQ(ReadBytes(target), "alt");
    }
}

}  // namespace hofblick
