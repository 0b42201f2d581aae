// Output files: the buffering and the report lines; the system's side is in OutputTarget.
#include "report/output_file.h"

#include <cstdio>

#include "adis/conversion_error.h"
#include "adis/system_errors.h"
#include "adis/text_encoding.h"
#include "report/output_target.h"

namespace {

// Collects output in two stages and puts the finished file in place at the end. Report pieces
// gather as encoded bytes in ReportLines, pass in blocks to OutputFile and from its buffer to the
// target. Each stage hands over what it holds before larger pieces bypass it, so bytes keep their
// order. Finish or Commit has to come last, since both stages may still hold bytes until then.
constexpr std::size_t kBlock = 1 << 20;

}  // namespace

void ThrowOutputError(const std::string& path, const char* what, int errorNumber) {
    throw ConversionError("Datei \"" + path + "\" kann nicht " + what + " werden. " +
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
    // A piece of at least kBlock bytes always empties a filled buffer here first, so the direct
    // write below cannot overtake earlier bytes.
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
    // Runs after the last bytes are handed over and before the target's commit; an exception from
    // it skips that commit.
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
    // Room for the 20 digits of the largest 64-bit value and the terminating zero.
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
    // Hands over the last partial block, which MaybeFlush leaves waiting; committing without it
    // would cut off the report's end.
    file_.Write(pending_);
    pending_.clear();
    file_.Commit();
}
