// Output files: the buffering; the system's side is in OutputTarget.
#include "platform/output_file.h"

#include <cstdio>

#include "base/error.h"
#include "platform/output_target.h"
#include "platform/system_errors.h"

namespace hofblick {

namespace {

constexpr std::size_t kBlock = kOutputBlockBytes;

}  // namespace

void ThrowOutputError(const std::string& path, ErrorCode code, int errorNumber) {
    const char* what = code == ErrorCode::OutputNotCreated ? "erstellt" : "geschrieben";
    throw ConversionError(code, "Datei \"" + path + "\" kann nicht " + what + " werden. " +
                                    GermanSystemReason(errorNumber));
}

OutputFile::OutputFile(std::string path, Temporary temporary)
    : path_(std::move(path)), target_(OutputTarget::Open(path_, temporary)) {
    buffer_.reserve(kBlock);
}

OutputFile::~OutputFile() = default;

std::string OutputFile::TemporaryPath() const {
    return target_->TemporaryPath();
}

void OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
        target_->Write(bytes);
    } else {
        buffer_.append(bytes);
    }
}

void OutputFile::Flush() {
    target_->Write(buffer_);
    buffer_.clear();
}

void OutputFile::Commit() {
    Flush();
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
