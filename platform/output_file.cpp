// Output files: the buffering, and the scratch file of a stream that is written with positioned
// access; the system's side is in OutputTarget.
#include "platform/output_file.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/error.h"
#include "base/text.h"
#include "platform/output_target.h"
#include "platform/scratch_file.h"
#include "platform/system_errors.h"

namespace hofblick {

namespace {

constexpr std::size_t kBlock = kOutputBlockBytes;

// A stream written with positioned access: the bytes wait in a scratch file and reach the stream
// in one pass at the commit.
class SpilledStream final : public OutputTarget {
  public:
    SpilledStream(const std::string& path, std::unique_ptr<OutputTarget> stream)
        : scratch_(path), stream_(std::move(stream)) {}

    // Appends at the highest end written through this object. Since size_ only grows, a WriteAt
    // into earlier bytes does not move the place where the next Write goes.
    void Write(std::string_view bytes) override { WriteAt(size_, bytes); }
    bool Positioned() const override { return true; }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        scratch_.WriteAt(offset, bytes);
        size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
    }
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
        return scratch_.ReadAt(offset, into, size);
    }
    // A library that writes by ReopenPath does not pass through WriteAt, so size_ may lag behind
    // and the scratch file's own size is asked too.
    std::uint64_t Size() override { return std::max(size_, scratch_.Size()); }
    std::string ReopenPath() const override { return scratch_.ReopenPath().value_or(""); }
    // Everything the scratch file holds goes to the stream, what a library wrote there by its
    // path included.
    void Commit() override {
        std::string block(kBlock, '\0');
        // Runs until a read gives nothing, not up to size_, which misses what a library added. A
        // short read only makes the step smaller, as the offset moves on by the bytes got.
        for (std::uint64_t at = 0;;) {
            const std::size_t n = scratch_.ReadAt(at, block.data(), block.size());
            if (n == 0) break;
            stream_->Write(std::string_view(block.data(), n));
            at += n;
        }
        stream_->Commit();
    }

  private:
    ScratchFile scratch_;
    std::unique_ptr<OutputTarget> stream_;
    std::uint64_t size_ = 0;
};

}  // namespace

std::string OutputErrorMessage(const std::string& path, ErrorCode code, std::string_view reason) {
    const char* what = code == ErrorCode::OutputNotCreated ? "erstellt" : "geschrieben";
    std::string message = "Datei \"" + NameInMessage(path) + "\" kann nicht " + what + " werden.";
    if (!reason.empty()) message += " " + std::string(reason);
    return message;
}

void ThrowOutputError(const std::string& path, ErrorCode code, int errorNumber) {
    throw ConversionError(code, OutputErrorMessage(path, code, GermanSystemReason(errorNumber)));
}

// WriteAt, ReadAt and Size throw here for targets that can only append. Under positioned access a
// stream does not get these calls, as the OutputFile constructor wraps it in a SpilledStream,
// which overrides all three.
void OutputTarget::WriteAt(std::uint64_t, std::string_view) {
    throw std::logic_error("a stream cannot be written at an offset");
}

std::size_t OutputTarget::ReadAt(std::uint64_t, char*, std::size_t) {
    throw std::logic_error("a stream cannot be read back");
}

std::uint64_t OutputTarget::Size() {
    throw std::logic_error("a stream has no size to read back");
}

// target_ is opened from path_ because the parameter has been moved from by then; this needs path_
// declared before target_ in the class.
OutputFile::OutputFile(std::string path, Temporary temporary, Access access)
    : path_(std::move(path)),
      positioned_(access == Access::Positioned),
      target_(OutputTarget::Open(path_, temporary)) {
    if (positioned_ && !target_->Positioned()) {
        target_ = std::make_unique<SpilledStream>(path_, std::move(target_));
    }
    buffer_.reserve(kBlock);
}

OutputFile::~OutputFile() = default;

std::string OutputFile::TemporaryPath() const {
    return target_->TemporaryPath();
}

std::string OutputFile::ReopenPath() const {
    return target_->ReopenPath();
}

void OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    // A piece of kBlock bytes or more goes to the target without a copy. The buffer is empty by
    // now, since even one byte in it would have pushed the sum over kBlock and caused the flush
    // above, so the order of the bytes is kept.
    if (bytes.size() >= kBlock) {
        if (positioned_) {
            target_->WriteAt(written_, bytes);
        } else {
            target_->Write(bytes);
        }
        written_ += bytes.size();
    } else {
        buffer_.append(bytes);
    }
}

void OutputFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (offset >= written_ && offset <= Size()) {
        // Within the buffer, or at its end.
        const auto at = static_cast<std::size_t>(offset - written_);
        const std::size_t inside = std::min(bytes.size(), buffer_.size() - at);
        buffer_.replace(at, inside, bytes.substr(0, inside));
        Write(bytes.substr(inside));
        return;
    }
    // Buffered bytes go out first: a write that starts before written_ may reach into their range,
    // and a later flush would put the older bytes over the newer ones.
    Flush();
    target_->WriteAt(offset, bytes);
    written_ = std::max<std::uint64_t>(written_, offset + bytes.size());
}

std::uint64_t OutputFile::Size() const {
    const std::uint64_t end = written_ + buffer_.size();
    // The buffer's bytes follow what the target holds; a library may have written beyond them.
    return positioned_ ? std::max(end, target_->Size()) : end;
}

std::size_t OutputFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    // The target does not know the bytes still in the buffer; without the flush the read would
    // miss them.
    Flush();
    return target_->ReadAt(offset, into, size);
}

void OutputFile::Flush() {
    if (buffer_.empty()) return;
    if (positioned_) {
        target_->WriteAt(written_, buffer_);
    } else {
        target_->Write(buffer_);
    }
    // written_ is the offset at which the buffer starts. It moves only after the target took the
    // bytes, so a write that throws leaves it and the buffer unchanged.
    written_ += buffer_.size();
    buffer_.clear();
}

void OutputFile::Commit() {
    Flush();
    // The check runs once the target has been given all the bytes; if it throws, the target is not
    // committed.
    if (commitCheck_) commitCheck_();
    target_->Commit();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void()>& check) {
    OutputFile file(path);
    file.Write(bytes);
    if (check) file.SetCommitCheck(check);
    file.Commit();
}

}  // namespace hofblick
