// Output files via a temporary file in the same folder and one rename.
#include "report/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "adis/conversion_error.h"
#include "adis/system_errors.h"
#include "adis/text_encoding.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

mode_t DefaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    const std::string folder = FolderOf(path_);
    std::string name = path_.substr(folder.size());
    if (name.empty()) Fail("erstellt", EISDIR);
    // A hidden temporary file beside the target, so that the rename stays within one file system.
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) Fail("erstellt", errno);
    tempPath_.assign(buf.data());
    ::fchmod(fd_, DefaultFileMode());
    buffer_.reserve(kBlock);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::Fail(const char* what, int err) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    throw ConversionError("Datei \"" + path_ + "\" kann nicht " + what + " werden. " +
                          GermanSystemReason(err));
}

void OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
        WriteOut(bytes);
    } else {
        buffer_.append(bytes);
    }
}

void OutputFile::Flush() {
    WriteOut(buffer_);
    buffer_.clear();
}

void OutputFile::WriteOut(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("geschrieben", errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void OutputFile::Commit() {
    Flush();
    if (commitCheck_) commitCheck_();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("geschrieben", errno);
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) Fail("erstellt", errno);
    tempPath_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void()>& check) {
    OutputFile file(path);
    file.Write(bytes);
    if (check) file.SetCommitCheck(check);
    file.Commit();
}

ReportLines& ReportLines::operator<<(std::string_view utf8) {
    AppendEncodedWindows1252(pending_, utf8);
    MaybeFlush();
    return *this;
}

ReportLines& ReportLines::operator<<(char c) {
    pending_.push_back(c);
    MaybeFlush();
    return *this;
}

ReportLines& ReportLines::operator<<(std::size_t n) {
    char digits[24];
    const int len = std::snprintf(digits, sizeof digits, "%zu", n);
    pending_.append(digits, static_cast<std::size_t>(len));
    return *this;
}

void ReportLines::AppendEncoded(std::string_view bytes) {
    if (bytes.size() >= kBlock) {
        // A large piece goes to the file as it is, without a copy.
        file_.Write(pending_);
        pending_.clear();
        file_.Write(bytes);
        return;
    }
    pending_.append(bytes);
    MaybeFlush();
}

void ReportLines::EndLine() {
    pending_.append("\r\n");
    MaybeFlush();
}

void ReportLines::MaybeFlush() {
    if (pending_.size() >= kBlock) {
        file_.Write(pending_);
        pending_.clear();
    }
}

void ReportLines::Finish() {
    file_.Write(pending_);
    pending_.clear();
    file_.Commit();
}
