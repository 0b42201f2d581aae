// Output files on POSIX systems: kept permissions and owner, unnamed temporary files, links
// replaced, pipes and devices written into, temporary files that no signal leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/output_file.h"
#include "platform/scratch_file.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

using Temporary = OutputFile::Temporary;

// lstat looks at the name itself, so a link left in place would show its own mode and not that of
// its target. The mask keeps the permission, set-id and sticky bits and drops the file type.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// True when the folder's file system has unnamed files (O_TMPFILE).
bool HasUnnamedFiles(const TempDir& dir) {
    // O_TMPFILE takes the folder, not a file name. The file never gets a name, so closing the
    // descriptor removes it.
    const int fd = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

TEST(OutputFile, ReplacesWholeAndKeepsPermissions) {
    struct Case {
        const char* name;
        int oldMode;  // -1: no file of that name yet
        mode_t umask;
        // A replaced file passes on its old mode whatever the umask: 0640 stays 0640 under 077. A
        // new file gets 0666 without the bits of the umask, so 022 gives 0644 and 077 gives 0600.
        mode_t expected;
    };
    const Case cases[] = {
        {"private file stays private", 0600, 022, 0600},
        {"group-readable file", 0640, 077, 0640},
        {"read-only file", 0444, 022, 0444},
        {"executable bits kept", 0751, 022, 0751},
        {"new file under umask 022", -1, 022, 0644},
        {"new file under umask 077", -1, 077, 0600},
    };
    for (const Temporary temporary : {Temporary::Unnamed, Temporary::Named}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (temporary == Temporary::Named ? ", named" : ", unnamed"));
            TempDir dir;
            const std::string path = dir.File("bericht.txt");
            if (c.oldMode >= 0) {
                WriteBytes(path, "alt");
                // chmod sets the mode exactly, while the mode given at creation would be cut by
                // the umask.
                ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
            }
            // The umask belongs to the whole process, so the old one is put back after the commit;
            // otherwise it would affect the files of later cases and tests.
            const mode_t previousMask = ::umask(c.umask);
            {
                OutputFile file(path, temporary);
                file.Write("neu");
                EXPECT_EQ(ReadBytes(path), c.oldMode >= 0 ? "alt" : "")
                    << "the target is untouched until the commit";
                file.Commit();
            }
            ::umask(previousMask);
            EXPECT_EQ(ReadBytes(path), "neu");
            EXPECT_EQ(ModeOf(path), c.expected);
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
        }
    }
}

TEST(OutputFile, RootKeepsTheOwnerAndGroupOfAReplacedFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file another owner";
    for (const Temporary temporary : {Temporary::Unnamed, Temporary::Named}) {
        TempDir dir;
        const std::string path = dir.File("bericht.txt");
        WriteBytes(path, "alt");
        // The two ids differ, so owner and group cannot be swapped unnoticed. They need no
        // accounts on the system.
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        OutputFile file(path, temporary);
        file.Write("neu");
        file.Commit();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST(OutputFile, AnUnnamedTemporaryFileIsNotSeenBeforeTheCommit) {
    TempDir dir;
    if (!HasUnnamedFiles(dir)) GTEST_SKIP() << "the file system has no unnamed files";
    // No kind of temporary file is given here, so this also checks that the default is an unnamed
    // one where the file system has them.
    OutputFile file(dir.File("bericht.txt"));
    file.Write(std::string(3u << 20, 'x'));
    EXPECT_TRUE(dir.Names().empty());
    file.Commit();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
}

TEST(OutputFile, ALinkIsReplacedNotWrittenThrough) {
    TempDir dir;
    WriteBytes(dir.File("fremd.txt"), "fremd");
    fs::create_symlink(dir.File("fremd.txt"), dir.File("bericht.txt"));
    // The second link points to a file that does not exist. Writing through it would create
    // fehlt.txt, just as writing through the first would change fremd.txt.
    fs::create_symlink(dir.File("fehlt.txt"), dir.File("ins-leere.txt"));
    for (const char* name : {"bericht.txt", "ins-leere.txt"}) {
        OutputFile file(dir.File(name));
        file.Write("neu");
        file.Commit();
        EXPECT_FALSE(fs::is_symlink(dir.File(name))) << name;
        EXPECT_EQ(ReadBytes(dir.File(name)), "neu") << name;
    }
    EXPECT_EQ(ReadBytes(dir.File("fremd.txt")), "fremd");
    EXPECT_FALSE(fs::exists(dir.File("fehlt.txt")));
}

TEST(OutputFile, PipesAndDevicesAreWrittenInto) {
    TempDir dir;
    const std::string fifo = dir.File("rohr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing normally waits until someone opens it for reading, so the reader
    // must run in a thread of its own before the output file is opened.
    std::thread reader([&] { received = ReadBytes(fifo); });
    {
        OutputFile file(fifo);
        file.Write("erste Zeile\r\n");
        // Three mebibytes are more than a pipe holds by default, so the writes only finish while
        // the reader is taking the bytes out.
        file.Write(std::string(3u << 20, 'x'));
        file.Commit();
    }
    // The reader ends when the writing side is closed, which has happened by the end of the block
    // above. Only after the join may `received` be read here.
    reader.join();
    EXPECT_EQ(received, "erste Zeile\r\n" + std::string(3u << 20, 'x'));
    // The pipe must still be a pipe: a commit that renamed a temporary file over it would leave a
    // regular file.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    OutputFile null("/dev/null");
    null.Write("nichts");
    null.Commit();
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"rohr"});
}

// A child process writes a named temporary file and is ended by a real signal: the file goes with
// it, and a target that was there stays as it was.
TEST(OutputFile, ASignalRemovesANamedTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (exists ? ", replacing" : ", new"));
            TempDir dir;
            const std::string path = dir.File("bericht.txt");
            if (exists) WriteBytes(path, "alt");
            // Through this pipe the child tells when its temporary file is written, so that the
            // signal cannot come too early.
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(ready[0]);
                // The file is created after the fork, so it belongs to the child alone and the
                // parent has no object that could remove it.
                OutputFile file(path, Temporary::Named);
                file.Write(std::string(3u << 20, 'x'));
                [[maybe_unused]] const ssize_t n = ::write(ready[1], "!", 1);
                // The child must not return into the test framework, so it waits here until the
                // signal ends it.
                for (;;) ::pause();
            }
            ::close(ready[1]);
            char c = 0;
            // The parent has closed its own writing end, so if the child dies early the read
            // returns 0 instead of waiting forever.
            const bool started = ::read(ready[0], &c, 1) == 1;
            ::close(ready[0]);
            EXPECT_TRUE(started);
            // Counted before the signal: without this check, an empty folder afterwards could also
            // mean that no named file was ever made.
            EXPECT_EQ(dir.Names().size(), exists ? 2u : 1u) << "the named file is there";
            ::kill(child, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // The child must die of the signal itself and not exit with a code, so that a waiting
            // parent process sees the true cause.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                << "the signal ends the program as it would without the handler";
            if (exists) {
                EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
                EXPECT_EQ(ReadBytes(path), "alt");
            } else {
                EXPECT_TRUE(dir.Names().empty());
            }
        }
    }
}

// A library that gives up leaves some of its scratch streams open and forgets them: their group
// closes them, and knows which ones the library closed itself.
TEST(ScratchStreams, AGroupClosesTheStreamsLeftOpen) {
    // Reading the folder opens a descriptor of its own, but it does so in every count, so the
    // differences between counts are right.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    const auto failure = std::make_shared<DeferredFailure>();
    const auto group = std::make_shared<ScratchStreamGroup>();
    std::FILE* closedByTheLibrary = OpenScratchStream("mappe.xlsx", failure, group);
    std::FILE* leftOpen = OpenScratchStream("mappe.xlsx", failure, group);
    std::FILE* alone = OpenScratchStream("mappe.xlsx", failure);
    ASSERT_TRUE(closedByTheLibrary != nullptr && leftOpen != nullptr && alone != nullptr);
    std::fputs("Blatt", leftOpen);
    EXPECT_EQ(group->OpenCount(), 2u);
    // A plain fclose takes the stream out of its group, so the count falls from 2 to 1 and
    // CloseOpen does not close it a second time.
    std::fclose(closedByTheLibrary);
    EXPECT_EQ(group->OpenCount(), 1u);
    group->CloseOpen();
    EXPECT_EQ(group->OpenCount(), 0u);
    // Three streams were opened, one was closed by hand and one by the group, which leaves one
    // more than before. The stream without a group stays with its caller, who closes it below.
    EXPECT_EQ(openFiles(), before + 1) << "only the stream outside the group is open";
    std::fclose(alone);
    EXPECT_EQ(openFiles(), before);
    EXPECT_FALSE(failure->Failed());
}

}  // namespace hofblick
