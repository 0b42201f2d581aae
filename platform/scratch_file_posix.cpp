// Scratch files on POSIX systems: an unnamed file (O_TMPFILE) where the file system allows it,
// else a file whose name is removed right after it is made; and C streams over them made with
// fopencookie, whose functions keep every failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix_support.h"
#include "platform/scratch_file.h"

namespace hofblick {

struct ScratchFile::Handle {
    UniqueFd fd;
};

std::optional<std::string> DescriptorPath(int fd) {
    // Opening this path opens the file itself, even one without a name.
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::access(path.c_str(), W_OK) != 0) return std::nullopt;
    return path;
}

namespace {

// The folders to try, in order: TMPDIR, then the system's own.
std::vector<std::string> TemporaryFolders() {
    std::vector<std::string> folders;
    const char* named = std::getenv("TMPDIR");
    if (named != nullptr && *named != '\0') folders.emplace_back(named);
    if (folders.empty() || folders.front() != P_tmpdir) folders.emplace_back(P_tmpdir);
    return folders;
}

// A new file in `folder` that no name leads to, open for reading and writing; -1 (errno set) when
// the folder takes none. Without O_TMPFILE the file has a name for the moment between its
// creation and its removal.
int CreateUnnamedFile(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Systems or file systems without O_TMPFILE say so in one of these ways.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder + "/.hofblick-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

}  // namespace

ScratchFile::ScratchFile(const std::string& reportPath)
    : reportPath_(reportPath), handle_(std::make_unique<Handle>()) {
    int error = 0;
    for (const std::string& folder : TemporaryFolders()) {
        folder_ = folder;
        handle_->fd.Reset(CreateUnnamedFile(folder));
        if (handle_->fd.get() >= 0) return;
        error = errno;
    }
    Fail(error);
}

ScratchFile::~ScratchFile() = default;

std::optional<std::string> ScratchFile::ReopenPath() const {
    return DescriptorPath(handle_->fd.get());
}

void ScratchFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (const int error = WriteAllAt(handle_->fd.get(), offset, bytes); error != 0) Fail(error);
}

std::size_t ScratchFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    const ReadAtResult read = ReadAllAt(handle_->fd.get(), offset, into, size);
    if (read.error != 0) Fail(read.error);
    return read.count;
}

std::uint64_t ScratchFile::Size() const {
    struct stat status {};
    if (::fstat(handle_->fd.get(), &status) != 0) Fail(errno);
    return static_cast<std::uint64_t>(status.st_size);
}

namespace {

// The state of a stream over a scratch file. Once a call of the system failed, the stream keeps
// nothing more and reads as ended.
struct ScratchStream {
    std::unique_ptr<ScratchFile> file;  // nullptr when none could be made
    std::shared_ptr<DeferredFailure> failure;
    std::shared_ptr<ScratchStreamGroup> group;  // nullptr when it belongs to none
    std::FILE* stream = nullptr;                // the C stream over it, once made
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    bool failed = false;
};

ssize_t ReadStream(void* cookie, char* buffer, std::size_t size) {
    auto* stream = static_cast<ScratchStream*>(cookie);
    if (stream->failed) return 0;
    try {
        const std::size_t n = stream->file->ReadAt(stream->position, buffer, size);
        stream->position += n;
        return static_cast<ssize_t>(n);
    } catch (...) {
        stream->failure->KeepCurrent();
        stream->failed = true;
        return 0;
    }
}

ssize_t WriteStream(void* cookie, const char* buffer, std::size_t size) {
    auto* stream = static_cast<ScratchStream*>(cookie);
    if (!stream->failed) {
        try {
            stream->file->WriteAt(stream->position, std::string_view(buffer, size));
        } catch (...) {
            stream->failure->KeepCurrent();
            stream->failed = true;
        }
    }
    stream->position += size;
    stream->size = std::max(stream->size, stream->position);
    return static_cast<ssize_t>(size);
}

int SeekStream(void* cookie, off64_t* offset, int whence) {
    auto* stream = static_cast<ScratchStream*>(cookie);
    const auto base = static_cast<off64_t>(whence == SEEK_SET   ? 0
                                           : whence == SEEK_CUR ? stream->position
                                                                : stream->size);
    if (*offset < -base) {
        errno = EINVAL;
        return -1;
    }
    *offset += base;
    stream->position = static_cast<std::uint64_t>(*offset);
    return 0;
}

}  // namespace

// Closing a stream takes it out of its group.
struct ScratchStreamClosing {
    static int Close(void* cookie) {
        auto* stream = static_cast<ScratchStream*>(cookie);
        if (stream->group != nullptr) stream->group->Remove(stream->stream);
        delete stream;
        return 0;
    }
};

void ScratchStreamGroup::Add(std::FILE* stream) {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(stream);
}

void ScratchStreamGroup::Remove(std::FILE* stream) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase(open_, stream);
}

void ScratchStreamGroup::CloseOpen() {
    std::vector<std::FILE*> open;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        open.swap(open_);
    }
    // Outside the lock: closing calls Remove, which finds nothing left to take out.
    for (std::FILE* stream : open) std::fclose(stream);
}

std::size_t ScratchStreamGroup::OpenCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return open_.size();
}

std::FILE* OpenScratchStream(const std::string& reportPath,
                             const std::shared_ptr<DeferredFailure>& failure,
                             const std::shared_ptr<ScratchStreamGroup>& group) {
    auto stream = std::make_unique<ScratchStream>();
    stream->failure = failure;
    stream->group = group;
    try {
        stream->file = std::make_unique<ScratchFile>(reportPath);
    } catch (...) {
        failure->KeepCurrent();
        stream->failed = true;
    }
    const cookie_io_functions_t functions{&ReadStream, &WriteStream, &SeekStream,
                                          &ScratchStreamClosing::Close};
    std::FILE* file = ::fopencookie(stream.get(), "w+b", functions);
    if (file == nullptr) return nullptr;
    stream->stream = file;
    if (group != nullptr) group->Add(file);
    stream.release();
    return file;
}

bool ScratchStreamsKeepFailures() {
    return true;
}

}  // namespace hofblick
