// Output files on POSIX systems (with the Linux additions O_TMPFILE and /proc/self/fd):
//
// - A regular or new target is written to a temporary file in its folder. Preferably the file
//   has no name (O_TMPFILE) and is linked into place at the end, so that nothing is left behind
//   however the program ends. Otherwise it is a hidden file ".<name>.XXXXXX", removed by a
//   handler of SIGINT, SIGTERM, SIGHUP and SIGPIPE while it exists.
// - Every name is used relative to the target's folder, opened once, so that a temporary name
//   never makes a path too long and the folder cannot change under the writer.
// - Any other existing target is opened as it is and written into.
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/output_target.h"
#include "platform/posix_support.h"
#include "platform/scratch_file.h"

namespace hofblick {

namespace {

// ---- Removal of named temporary files when a signal ends the program.

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A named temporary file that the handler removes. The handler reads the slots without a lock:
// `folder` is published after `name` is complete, and is -1 while the slot holds no file.
struct CleanupSlot {
    std::atomic<bool> claimed{false};
    std::atomic<int> folder{-1};
    char name[NAME_MAX + 1] = {};
};
constexpr int kCleanupSlots = 16;
CleanupSlot cleanupSlots[kCleanupSlots];
std::once_flag cleanupHandlersInstalled;

// Removes the registered files, then ends the program by the signal's default action, as if no
// handler had been there (the signal is blocked while this runs and arrives again on return).
void RemoveTemporaryFilesAndEnd(int signal) {
    const int savedErrno = errno;
    for (CleanupSlot& slot : cleanupSlots) {
        const int folder = slot.folder.load(std::memory_order_acquire);
        if (folder >= 0) ::unlinkat(folder, slot.name, 0);
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// Installs the handler for each signal whose action is the default one; an ignored signal stays
// ignored (nohup), and a handler of the program's own stays in place.
void InstallCleanupHandlers() {
    for (const int signal : kCleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = &RemoveTemporaryFilesAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

// The cleanup signals blocked in this thread for as long as it lives, so that a file and its
// registration come into being together.
class CleanupSignalsHeld {
  public:
    CleanupSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanupSignals) sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~CleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// The registration of one named temporary file for removal by the handler.
class CleanupRegistration {
  public:
    CleanupRegistration() = default;
    ~CleanupRegistration() { Remove(); }
    CleanupRegistration(const CleanupRegistration&) = delete;
    CleanupRegistration& operator=(const CleanupRegistration&) = delete;

    // Registers folder/name (name at most NAME_MAX bytes). Without a free slot the file is not
    // registered; it is still removed by every ordinary path.
    void Add(int folder, const std::string& name) {
        std::call_once(cleanupHandlersInstalled, &InstallCleanupHandlers);
        for (int i = 0; i < kCleanupSlots; ++i) {
            bool expected = false;
            if (!cleanupSlots[i].claimed.compare_exchange_strong(expected, true)) continue;
            const std::size_t length = std::min<std::size_t>(name.size(), NAME_MAX);
            std::memcpy(cleanupSlots[i].name, name.data(), length);
            cleanupSlots[i].name[length] = '\0';
            cleanupSlots[i].folder.store(folder, std::memory_order_release);
            slot_ = i;
            return;
        }
    }

    void Remove() {
        if (slot_ < 0) return;
        cleanupSlots[slot_].folder.store(-1, std::memory_order_release);
        cleanupSlots[slot_].claimed.store(false, std::memory_order_release);
        slot_ = -1;
    }

  private:
    int slot_ = -1;
};

// ---- Names.

// The longest name of a file in the folder.
std::size_t NameMax(int folder) {
    const long max = ::fpathconf(folder, _PC_NAME_MAX);
    return max > 16 ? static_cast<std::size_t>(max) : 255;
}

// A fresh hidden name beside `name`: ".<name>.XXXXXX", with `name` shortened so that the result
// fits in `nameMax` bytes (a legal target name never gives an illegal temporary name).
std::string TemporaryName(const std::string& name, std::size_t nameMax) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kSuffix = 7;  // "." and six letters
    std::string result = "." + name;
    if (result.size() > nameMax - kSuffix) {
        result.resize(nameMax - kSuffix);
        // Not a part of a character: the cut drops the non-ASCII bytes at its end.
        while (result.size() > 1 && static_cast<unsigned char>(result.back()) >= 0x80) {
            result.pop_back();
        }
    }
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        static std::atomic<unsigned> counter{0};
        const unsigned mix = static_cast<unsigned>(::getpid()) * 2654435761u + counter++;
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(mix >> (i * 5));
        }
    }
    result.push_back('.');
    for (const unsigned char r : random) result.push_back(kLetters[r % (sizeof kLetters - 1)]);
    return result;
}

// True when an unnamed file can be linked by its /proc/self/fd entry (/proc is mounted).
bool CanLinkUnnamedFiles() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowOutputError(path, ErrorCode::OutputNotWritten, errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// ---- A target written into directly.

class StreamTarget final : public OutputTarget {
  public:
    // Takes `fd`, open for writing.
    StreamTarget(const std::string& path, int fd) : path_(path), fd_(fd) {}

    void Write(std::string_view bytes) override { WriteAll(fd_.get(), bytes, path_); }

    void Commit() override {
        if (::close(fd_.Release()) != 0 && errno != EINTR) {
            ThrowOutputError(path_, ErrorCode::OutputNotWritten, errno);
        }
    }

  private:
    std::string path_;
    UniqueFd fd_;
};

// ---- A target replaced by a temporary file.

class ReplacingTarget final : public OutputTarget {
  public:
    // Takes `folder`, the target's folder opened with O_PATH. `existing` is the regular file
    // being replaced, or nullptr for a new file or a link; `nameTaken`: something of the name
    // exists (a file or a link), which the file replaces.
    ReplacingTarget(const std::string& path, int folder, std::string name,
                    const struct stat* existing, bool nameTaken, OutputFile::Temporary temporary);
    ~ReplacingTarget() override;

    void Write(std::string_view bytes) override { WriteAll(fd_.get(), bytes, path_); }
    bool Positioned() const override { return true; }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override;
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) override;
    std::uint64_t Size() override;
    void Commit() override;
    std::string ReopenPath() const override {
        if (!reopenable_) return {};
        return unnamed_ ? DescriptorPath(fd_.get()).value_or("") : TemporaryPath();
    }
    std::string TemporaryPath() const override {
        if (tempName_.empty()) return {};
        const std::size_t slash = path_.rfind('/');
        return slash == std::string::npos ? tempName_ : path_.substr(0, slash + 1) + tempName_;
    }

  private:
    void CreateNamed(mode_t mode);
    void LinkUnnamedIntoPlace();
    void RenameIntoPlace();
    void KeepOwnerAndMode(const struct stat& existing);

    std::string path_;
    UniqueFd folder_;
    std::string name_;      // the target's name in the folder
    bool nameTaken_;        // the name exists: linking to it fails, renaming replaces it
    UniqueFd fd_;           // the temporary file
    bool unnamed_ = false;  // the temporary file has no name (O_TMPFILE)
    bool reopenable_;       // a library writes the temporary file by a path
    std::string tempName_;  // the temporary file's name while it has one
    CleanupRegistration registration_;
};

ReplacingTarget::ReplacingTarget(const std::string& path, int folder, std::string name,
                                 const struct stat* existing, bool nameTaken,
                                 OutputFile::Temporary temporary)
    : path_(path),
      folder_(folder),
      name_(std::move(name)),
      nameTaken_(nameTaken),
      reopenable_(temporary == OutputFile::Temporary::Reopenable) {
    // The replaced file's permission bits from the start, so that its content is never more
    // widely readable than before; the umask applies to a new file.
    const mode_t mode = existing != nullptr ? (existing->st_mode & 0777) : 0666;
    if (temporary != OutputFile::Temporary::Named && CanLinkUnnamedFiles()) {
        fd_.Reset(::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        unnamed_ = fd_.get() >= 0;
        // A library reaches a nameless file only through the descriptor's path.
        if (unnamed_ && reopenable_ && !DescriptorPath(fd_.get())) {
            fd_.Reset();
            unnamed_ = false;
        }
    }
    if (!unnamed_) CreateNamed(mode);
    if (existing != nullptr) KeepOwnerAndMode(*existing);
}

ReplacingTarget::~ReplacingTarget() {
    fd_.Reset();
    if (!tempName_.empty()) ::unlinkat(folder_.get(), tempName_.c_str(), 0);
    registration_.Remove();
}

void ReplacingTarget::CreateNamed(mode_t mode) {
    const std::size_t nameMax = NameMax(folder_.get());
    for (int attempt = 0;; ++attempt) {
        const std::string name = TemporaryName(name_, nameMax);
        const CleanupSignalsHeld held;
        const int fd = ::openat(folder_.get(), name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            fd_.Reset(fd);
            tempName_ = name;
            registration_.Add(folder_.get(), tempName_);
            return;
        }
        if (errno != EEXIST || attempt == 100)
            ThrowOutputError(path_, ErrorCode::OutputNotCreated, errno);
    }
}

void ReplacingTarget::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (const int error = WriteAllAt(fd_.get(), offset, bytes); error != 0) {
        ThrowOutputError(path_, ErrorCode::OutputNotWritten, error);
    }
}

std::size_t ReplacingTarget::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    const ReadAtResult read = ReadAllAt(fd_.get(), offset, into, size);
    if (read.error != 0) ThrowOutputError(path_, ErrorCode::OutputNotWritten, read.error);
    return read.count;
}

std::uint64_t ReplacingTarget::Size() {
    struct stat status {};
    if (::fstat(fd_.get(), &status) != 0) {
        ThrowOutputError(path_, ErrorCode::OutputNotWritten, errno);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

// Root may give the file the replaced one's owner and group, an owner a group of its own; what
// the process may not set stays as created. The permission bits are set afterwards, because a
// change of owner may clear some of them, and without the umask, which took some at creation.
void ReplacingTarget::KeepOwnerAndMode(const struct stat& existing) {
    struct stat now {};
    if (::fstat(fd_.get(), &now) == 0 &&
        (now.st_uid != existing.st_uid || now.st_gid != existing.st_gid)) {
        if (::fchown(fd_.get(), existing.st_uid, existing.st_gid) != 0) {
            [[maybe_unused]] const int ignored =
                ::fchown(fd_.get(), static_cast<uid_t>(-1), existing.st_gid);
        }
    }
    ::fchmod(fd_.get(), existing.st_mode & 0777);
}

void ReplacingTarget::Commit() {
    if (unnamed_) {
        LinkUnnamedIntoPlace();
    } else {
        if (::close(fd_.Release()) != 0 && errno != EINTR) {
            ThrowOutputError(path_, ErrorCode::OutputNotWritten, errno);
        }
        RenameIntoPlace();
    }
}

// A new target gets the file's first name at once. linkat cannot replace a name, so a taken one
// (or one taken meanwhile) is replaced through a hidden name that is renamed over it right away;
// the signal handler covers that name while it exists.
void ReplacingTarget::LinkUnnamedIntoPlace() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (!nameTaken_) {
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            fd_.Reset();
            return;
        }
        if (errno != EEXIST) ThrowOutputError(path_, ErrorCode::OutputNotCreated, errno);
    }
    const std::size_t nameMax = NameMax(folder_.get());
    for (int attempt = 0; tempName_.empty(); ++attempt) {
        const std::string name = TemporaryName(name_, nameMax);
        const CleanupSignalsHeld held;
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempName_ = name;
            registration_.Add(folder_.get(), tempName_);
        } else if (errno != EEXIST || attempt == 100) {
            ThrowOutputError(path_, ErrorCode::OutputNotCreated, errno);
        }
    }
    fd_.Reset();
    RenameIntoPlace();
}

void ReplacingTarget::RenameIntoPlace() {
    if (::renameat(folder_.get(), tempName_.c_str(), folder_.get(), name_.c_str()) != 0) {
        // The destructor removes the file.
        ThrowOutputError(path_, ErrorCode::OutputNotCreated, errno);
    }
    tempName_.clear();
    registration_.Remove();
}

// The program's standard output or error when it writes to that file, else -1.
int StandardStreamOf(const struct stat& file) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev &&
            stream.st_ino == file.st_ino) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

std::unique_ptr<OutputTarget> OutputTarget::Open(const std::string& path,
                                                 OutputFile::Temporary temporary) {
    if (path.empty() || path.back() == '/')
        ThrowOutputError(path, ErrorCode::OutputNotCreated, EISDIR);
    const std::size_t slash = path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..") ThrowOutputError(path, ErrorCode::OutputNotCreated, EISDIR);

    UniqueFd folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) ThrowOutputError(path, ErrorCode::OutputNotCreated, errno);

    struct stat st {};
    // A name that leads to the program's own standard output (such as /dev/stdout): the report
    // goes there, with the position and mode the stream was opened with.
    if (::fstatat(folder.get(), name.c_str(), &st, 0) == 0) {
        const int stream = StandardStreamOf(st);
        if (stream >= 0) {
            const int fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) ThrowOutputError(path, ErrorCode::OutputNotCreated, errno);
            return std::make_unique<StreamTarget>(path, fd);
        }
    }
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) ThrowOutputError(path, ErrorCode::OutputNotCreated, errno);
        return std::make_unique<ReplacingTarget>(path, folder.Release(), name, nullptr, false,
                                                 temporary);
    }
    if (S_ISDIR(st.st_mode)) ThrowOutputError(path, ErrorCode::OutputNotCreated, EISDIR);
    if (S_ISREG(st.st_mode)) {
        return std::make_unique<ReplacingTarget>(path, folder.Release(), name, &st, true,
                                                 temporary);
    }
    if (S_ISLNK(st.st_mode)) {
        return std::make_unique<ReplacingTarget>(path, folder.Release(), name, nullptr, true,
                                                 temporary);
    }
    // A pipe, a device or a socket: written into as it is, never followed through a link that
    // might have taken its place meanwhile.
    UniqueFd fd(::openat(folder.get(), name.c_str(),
                         O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) ThrowOutputError(path, ErrorCode::OutputNotCreated, errno);
    if (::fstat(fd.get(), &st) != 0) ThrowOutputError(path, ErrorCode::OutputNotCreated, errno);
    if (S_ISREG(st.st_mode)) {
        // A regular file took the name meanwhile: it is replaced like any other.
        return std::make_unique<ReplacingTarget>(path, folder.Release(), name, &st, true,
                                                 temporary);
    }
    return std::make_unique<StreamTarget>(path, fd.Release());
}

}  // namespace hofblick
