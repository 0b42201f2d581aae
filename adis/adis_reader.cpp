// The ADIS reader: line scanning, sections and the runs of value lines.
//
// The reader works on the file's bytes as they are mapped. It stores no field text: a value line
// becomes part of a run (see model.h), so reading costs one pass over the bytes and a few bytes
// per run of lines.
#include "adis/adis_reader.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick {

namespace {

// A run is cut after this many lines, so that a report can split a long section into pieces of
// whole runs.
constexpr std::uint32_t kMaxRunLines = 512;
constexpr std::uint32_t kNoRun = UINT32_MAX;
constexpr std::size_t kProgressStep = 4u << 20;

bool StatusOfLetter(char letter, Status& status) {
    switch (letter) {
        case 'H':
            status = Status::Header;
            return true;
        case 'N':
            status = Status::Normal;
            return true;
        case 'S':
            status = Status::Sync;
            return true;
        case 'F':
            status = Status::Faulty;
            return true;
        case 'D':
            status = Status::Deletion;
            return true;
        default:
            return false;
    }
}

bool IsKindLetter(char letter) {
    return letter == 'D' || letter == 'V' || letter == 'C' || letter == 'E' || letter == 'Z';
}

class Reader {
  public:
    Reader(AdisFile& file, ReaderListener* listener, ConversionProgress* progress,
           ValueLines valueLines)
        : file_(file), listener_(listener), progress_(progress), valueLines_(valueLines) {}

    void Run() {
        Scan();
        if (listener_ != nullptr) listener_->OnEnd(lastLine_);
    }

  private:
    void Scan();
    void BadLine(const char* begin, const char* end, BadLineReason reason);
    void CompleteLine(const char* begin, const char* end);
    void Definition(Status status, std::uint32_t entity, const char* begin, const char* end,
                    std::string_view data);
    void Value(Status status, std::uint32_t entity, const char* begin, const char* end);
    void ReportProgress(const char* at);

    std::uint64_t Offset(const char* p) const { return static_cast<std::uint64_t>(p - base_); }

    AdisFile& file_;
    ReaderListener* listener_;
    ConversionProgress* progress_;
    ValueLines valueLines_;
    const char* base_ = nullptr;
    const char* end_ = nullptr;

    // Sections by a hash of entity number and definition bytes, and the section each entity
    // number created last, so that every line costs the same whatever the number of sections.
    std::unordered_multimap<std::uint64_t, std::uint32_t> sectionsOfHash_;
    std::unordered_map<std::uint32_t, std::uint32_t> latestSection_;
    std::uint32_t cachedEntity_ = UINT32_MAX;  // the entity of the last value line ...
    std::uint32_t cachedSection_ = 0;          // ... and its section

    std::size_t badLines_ = 0;
    std::uint32_t firstBadLine_ = 0;  // line number of the first bad line of the current streak
    bool stopped_ = false;
    std::uint32_t lineNumber_ = 1;  // the physical line being read
    std::uint32_t textLine_ = 1;    // the line number of the text being completed
    std::uint32_t lastLine_ = 0;    // the line number of the last text read

    // Where the next value line must start to continue the last run.
    std::uint32_t lastRun_ = kNoRun;
    const char* expectedStart_ = nullptr;
    std::uint32_t expectedLine_ = 0;
    std::uint64_t nextProgress_ = 0;  // the offset at which progress is reported next
};

void Reader::ReportProgress(const char* at) {
    progress_->Advance(ConversionProgress::Phase::Reading, Offset(at), Offset(end_));
    if (progress_->StopRequested()) throw ConversionCancelled();
    nextProgress_ = Offset(at) + kProgressStep;
}

void Reader::BadLine(const char* begin, const char* end, BadLineReason reason) {
    if (reason != BadLineReason::EmptyAtEnd) lastLine_ = textLine_;
    if (listener_ != nullptr) listener_->OnBadLine(textLine_, Offset(begin), Offset(end), reason);
    if (badLines_++ == 0) firstBadLine_ = textLine_;
    if (badLines_ >= kMaxBadLinesInARow) {
        // Unreadable content: everything read so far is dropped.
        file_.sections.clear();
        file_.runs.clear();
        sectionsOfHash_.clear();
        latestSection_.clear();
        stopped_ = true;
        if (listener_ != nullptr) listener_->OnRejected(firstBadLine_);
    }
}

void Reader::Definition(Status status, std::uint32_t entity, const char* begin, const char* end,
                        std::string_view data) {
    badLines_ = 0;
    const std::uint64_t hash = std::hash<std::string_view>()(data) * 31 + entity;
    const auto [first, last] = sectionsOfHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const Section& existing = file_.sections[it->second];
        if (existing.entity == entity && existing.definition == data) {
            if (listener_ != nullptr) {
                listener_->OnDefinition(textLine_, existing, it->second, false, Offset(begin),
                                        Offset(end));
            }
            return;
        }
    }
    const auto index = static_cast<std::uint32_t>(file_.sections.size());
    sectionsOfHash_.emplace(hash, index);
    Section section;
    section.entity = entity;
    section.status = status;
    section.definitionLine = textLine_;
    section.definition = data;
    section.fields = ParseDefinitionItems(data, file_.encoding);
    file_.sections.push_back(std::move(section));
    latestSection_[entity] = index;
    if (cachedEntity_ == entity) cachedSection_ = index;
    if (listener_ != nullptr) {
        listener_->OnDefinition(textLine_, file_.sections.back(), index, true, Offset(begin),
                                Offset(end));
    }
}

void Reader::Value(Status status, std::uint32_t entity, const char* begin, const char* end) {
    if (entity != cachedEntity_) {
        const auto latest = latestSection_.find(entity);
        if (latest == latestSection_.end()) {
            BadLine(begin, end, BadLineReason::NoDefinition);
            return;
        }
        cachedEntity_ = entity;
        cachedSection_ = latest->second;
    }
    Section& section = file_.sections[cachedSection_];
    ++section.valueLines;
    badLines_ = 0;
    if (listener_ != nullptr) {
        listener_->OnValueLine(textLine_, section, cachedSection_, Offset(begin), Offset(end));
    }
    if (valueLines_ == ValueLines::Drop) return;
    LineRun* run = lastRun_ == kNoRun ? nullptr : &file_.runs[lastRun_];
    if (run != nullptr && run->section == cachedSection_ && run->status == status &&
        run->count < kMaxRunLines && begin == expectedStart_ && textLine_ == expectedLine_) {
        ++run->count;
    } else {
        lastRun_ = static_cast<std::uint32_t>(file_.runs.size());
        section.runs.push_back(lastRun_);
        file_.runs.push_back(LineRun{Offset(begin), textLine_, 1, cachedSection_, status});
    }
    // The next line continues the run only when a single line end separates the two.
    if (end < end_ && (*end == '\r' || *end == '\n')) {
        expectedStart_ = AfterLineEnd(end, end_);
        expectedLine_ = textLine_ + 1;
    } else {
        expectedStart_ = nullptr;
    }
}

void Reader::CompleteLine(const char* begin, const char* end) {
    lastLine_ = textLine_;
    const auto length = static_cast<std::size_t>(end - begin);
    if (length > kMaxLineLength) {
        BadLine(begin, end, BadLineReason::Overlong);
        return;
    }
    Status status = Status::Header;
    if (length < 2 || !StatusOfLetter(begin[1], status)) {
        BadLine(begin, end,
                IsKindLetter(*begin) || OtherIsoLineKindOf(*begin) != nullptr
                    ? BadLineReason::UnknownStatus
                    : BadLineReason::UnknownKind);
        return;
    }
    // Digits and blanks are single bytes in both encodings, so columns 3 to 8 of a number are
    // bytes 2 to 7.
    const std::string_view line(begin, length);
    const std::uint32_t entity = ColumnIntegerOrZero(line.substr(2, 6));
    switch (*begin) {
        case 'D': {
            const char* data = DataStart(begin, end, file_.encoding);
            Definition(status, entity, begin, end,
                       std::string_view(data, static_cast<std::size_t>(end - data)));
            break;
        }
        case 'V':
            Value(status, entity, begin, end);
            break;
        case 'C':
        case 'E':
        case 'Z':
            if (listener_ != nullptr) {
                listener_->OnOtherLine(textLine_, *begin, Offset(begin), Offset(end));
            }
            break;
        default:
            BadLine(begin, end,
                    OtherIsoLineKindOf(*begin) != nullptr ? BadLineReason::OtherIsoKind
                                                          : BadLineReason::UnknownKind);
            break;
    }
}

void Reader::Scan() {
    const std::string_view bytes = file_.Bytes();
    base_ = bytes.data();
    end_ = base_ + bytes.size();
    const char* p = base_;
    p += ByteOrderMarkLength(bytes, file_.encoding);
    nextProgress_ = progress_ != nullptr ? Offset(p) : UINT64_MAX;
    // True once a read has begun: bytes consumed since the last line was completed.
    bool readInProgress = false;
    while (p < end_ && !stopped_) {
        if (Offset(p) >= nextProgress_) ReportProgress(p);
        if (*p == '\x1A' && !readInProgress) return;  // the file ends right after a line
        readInProgress = true;
        const char* q = FindLineEnd(p, end_);
        textLine_ = lineNumber_;
        if (q == end_) {
            CompleteLine(p, q);  // the last line, without a line end
            return;
        }
        const char c = *q;
        const char* text = p;
        p = q + 1;
        if (c == '\n' || (c == '\r' && (p == end_ || *p != '\n'))) ++lineNumber_;
        if (c == '\r' || c == '\n') {
            if (text == q) continue;  // a further break: the read goes on
            CompleteLine(text, q);
        } else if (c == '\x1A') {
            // Ctrl-Z ends the file like its physical end.
            if (text == q) {
                BadLine(text, q, BadLineReason::EmptyAtEnd);
            } else {
                CompleteLine(text, q);
            }
            return;
        } else {
            BadLine(text, q, BadLineReason::ControlCharacter);
        }
        readInProgress = false;
    }
    // The file ended right after a line break that had begun a new read: an empty line.
    if (readInProgress && !stopped_) {
        textLine_ = lineNumber_;
        BadLine(end_, end_, BadLineReason::EmptyAtEnd);
    }
}

}  // namespace

// The whole 11-character items of a definition's data. Digits and blanks are single bytes in both
// encodings; an item with a wider character has no number where that character stands. Numbers
// may be padded with blanks on the left (" 8"), as some software writes its field lengths; a
// length over 99 is written in base 36 (ParseFieldLength).
std::vector<FieldDefinition> ParseDefinitionItems(std::string_view data, TextEncoding encoding) {
    std::vector<FieldDefinition> items;
    if (IsSingleByte(encoding) || IsAscii(data)) {
        items.resize(data.size() / kDefinitionItemWidth);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string_view item =
                data.substr(i * kDefinitionItemWidth, kDefinitionItemWidth);
            items[i].element = ColumnIntegerOrZero(item.substr(2, 6));
            items[i].length = ParseFieldLength(item.substr(8, 2)).value_or(0);
            items[i].decimals = static_cast<std::int32_t>(ColumnIntegerOrZero(item.substr(10, 1)));
        }
        return items;
    }
    // Characters of several bytes: the parts of each item are found character by character.
    std::size_t pos = 0;
    const auto take = [&](std::size_t characters) {
        const std::size_t begin = pos;
        for (std::size_t n = 0; n < characters && pos < data.size(); ++n) {
            pos += Utf8CharacterLength(data, pos);
        }
        return data.substr(begin, pos - begin);
    };
    for (;;) {
        take(2);
        const std::string_view element = take(6);
        const std::string_view length = take(2);
        const std::string_view decimals = take(1);
        if (decimals.empty()) break;  // not a whole item
        items.push_back(FieldDefinition{ColumnIntegerOrZero(element),
                                        ParseFieldLength(length).value_or(0),
                                        static_cast<std::int32_t>(ColumnIntegerOrZero(decimals))});
    }
    return items;
}

TextEncoding EncodingOfFile(std::string_view bytes, std::optional<TextEncoding> codePage) {
    return codePage ? *codePage : DetectTextEncoding(bytes);
}

std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 && bytes.starts_with(kUtf8ByteOrderMark)
               ? kUtf8ByteOrderMark.size()
               : 0;
}

AdisFile ReadAdis(std::shared_ptr<const InputBytes> bytes, ReaderListener* listener,
                  ConversionProgress* progress, ValueLines valueLines,
                  std::optional<TextEncoding> codePage) {
    AdisFile file(std::move(bytes));
    file.encoding = EncodingOfFile(file.Bytes(), codePage);
    Reader(file, listener, progress, valueLines).Run();
    if (progress != nullptr) {
        const auto size = static_cast<std::uint64_t>(file.Bytes().size());
        progress->Advance(ConversionProgress::Phase::Reading, size, size);
    }
    return file;
}

AdisFile ReadAdisBytes(std::string bytes) {
    return ReadAdis(InputBytes::FromString(std::move(bytes)));
}

std::shared_ptr<const InputBytes> OpenAdisFile(const std::string& fileName) {
    std::shared_ptr<const InputBytes> bytes = InputBytes::Open(fileName);
    if (!bytes) throw ConversionError(ErrorCode::AdisNotReadable);
    return bytes;
}

AdisFile ReadAdisFile(const std::string& fileName, ReaderListener* listener,
                      ConversionProgress* progress, std::optional<TextEncoding> codePage) {
    return ReadAdis(OpenAdisFile(fileName), listener, progress, ValueLines::Keep, codePage);
}

}  // namespace hofblick
