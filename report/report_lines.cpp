// Report lines: UTF-8 pieces encoded to Windows-1252, handed to the output file in large blocks.
#include "report/report_lines.h"

#include <charconv>

#include "base/text_encoding.h"

namespace hofblick {

namespace {

constexpr std::size_t kBlock = kOutputBlockBytes;

}  // namespace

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
    char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    pending_.append(digits, static_cast<std::size_t>(end - digits));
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

}  // namespace hofblick
