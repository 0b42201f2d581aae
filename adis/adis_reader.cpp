// The ADIS reader: line scanning, sections and the runs of value lines.
//
// The reader works on the file's bytes as they are mapped. It stores no field text: a value line
// becomes part of a run (see model.h), so reading costs one pass over the bytes and a few bytes
// per run of lines.
#include "adis/adis_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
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

// The hash of a definition: its entity number and its bytes from column 9 on.
std::uint64_t DefinitionHash(std::uint32_t entity, std::string_view data) {
    return std::hash<std::string_view>()(data) * 31 + entity;
}

// The sections of a file by their definitions: an open-addressing table of section indices, four
// bytes a slot, at most half of them used. The hashes are made again from the sections' bytes
// when the table grows.
class SectionTable {
  public:
    explicit SectionTable(const AdisFile& file) : file_(file) {}

    // The section whose entity and definition these are.
    std::optional<std::uint32_t> Find(std::uint64_t hash, std::uint32_t entity,
                                      std::string_view data) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t i = Start(hash);; i = (i + 1) & Mask()) {
            const std::uint32_t index = slots_[i];
            if (index == kEmpty) return std::nullopt;
            const Section& section = file_.sections[index];
            if (section.entity == entity && section.definition == data) return index;
        }
    }

    // Adds section `index`, whose definition has not been added before.
    void Add(std::uint64_t hash, std::uint32_t index) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place(hash, index);
        ++count_;
    }

    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
    }

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    std::size_t Mask() const { return slots_.size() - 1; }
    // The first slot to try. Definitions that differ only in their entity number have hashes in
    // a row; mixed, they scatter instead of filling one long stretch of the table.
    std::size_t Start(std::uint64_t hash) const {
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 33;
        return static_cast<std::size_t>(hash) & Mask();
    }

    void Place(std::uint64_t hash, std::uint32_t index) {
        std::size_t i = Start(hash);
        while (slots_[i] != kEmpty) i = (i + 1) & Mask();
        slots_[i] = index;
    }

    void Grow() {
        slots_.assign(std::max<std::size_t>(slots_.size() * 2, 64), kEmpty);
        for (std::uint32_t index = 0; index < count_; ++index) {
            const Section& section = file_.sections[index];
            Place(DefinitionHash(section.entity, section.definition), index);
        }
    }

    const AdisFile& file_;
    std::vector<std::uint32_t> slots_;
    std::uint32_t count_ = 0;
};

// The section that each entity number created last. Entity numbers have six digits, so a table
// of one slot per number holds them; it is taken zeroed from the system, and only the pages of
// numbers that occur cost memory.
class LatestSections {
  public:
    static constexpr std::uint32_t kEntities = 1000000;

    LatestSections()
        : slots_(static_cast<std::uint32_t*>(std::calloc(kEntities, sizeof(std::uint32_t)))) {
        if (!slots_) throw std::bad_alloc();
    }

    std::optional<std::uint32_t> Find(std::uint32_t entity) const {
        const std::uint32_t slot = slots_.get()[entity];
        if (slot == 0) return std::nullopt;
        return slot - 1;
    }
    void Set(std::uint32_t entity, std::uint32_t section) { slots_.get()[entity] = section + 1; }
    void clear() { std::memset(slots_.get(), 0, kEntities * sizeof(std::uint32_t)); }

  private:
    struct Free {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint32_t, Free> slots_;
};

class Reader {
  public:
    Reader(AdisFile& file, ReaderListener* listener, ConversionProgress* progress,
           ValueLines valueLines)
        : file_(file), listener_(listener), progress_(progress), valueLines_(valueLines) {}

    void Run() {
        Scan();
        file_.FieldsAndRuns().ListRuns(file_.sections, file_.runs);
        if (listener_ != nullptr) listener_->OnEnd(lastLine_);
    }

  private:
    void Scan();
    void BadLine(const char* begin, const char* end, BadLineReason reason);
    void CompleteLine(const char* begin, const char* end);
    void Definition(Status status, std::uint32_t entity, const char* begin, const char* end,
                    std::string_view data);
    void Value(Status status, std::uint32_t entity, const char* begin, const char* end);
    // The code page of the value line [begin, end): the file's, or the other one of a mixed file.
    TextEncoding LineEncoding(const char* begin, const char* end) const {
        return EncodingOfLine(std::string_view(begin, static_cast<std::size_t>(end - begin)),
                              file_.encoding);
    }
    void ReportProgress(const char* at);

    std::uint64_t Offset(const char* p) const { return static_cast<std::uint64_t>(p - base_); }

    AdisFile& file_;
    ReaderListener* listener_;
    ConversionProgress* progress_;
    ValueLines valueLines_;
    const char* base_ = nullptr;
    const char* end_ = nullptr;

    // Sections by a hash of entity number and definition bytes, and the section each entity
    // number created last, so that every line costs the same whatever the number of sections,
    // and a section costs a few bytes here.
    SectionTable sectionsOfHash_{file_};
    LatestSections latestSection_;
    std::vector<FieldDefinition> items_;       // the items of the definition being read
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
    const std::uint64_t hash = DefinitionHash(entity, data);
    if (const std::optional<std::uint32_t> known = sectionsOfHash_.Find(hash, entity, data)) {
        if (listener_ != nullptr) {
            listener_->OnDefinition(textLine_, file_.sections[*known], *known, false, Offset(begin),
                                    Offset(end));
        }
        return;
    }
    const auto index = static_cast<std::uint32_t>(file_.sections.size());
    Section section;
    section.entity = entity;
    section.status = status;
    section.definitionLine = textLine_;
    section.definition = data;
    ParseDefinitionItems(data, file_.encoding, items_);
    section.fields = file_.FieldsAndRuns().AddFields(items_);
    file_.sections.push_back(section);
    sectionsOfHash_.Add(hash, index);
    latestSection_.Set(entity, index);
    if (cachedEntity_ == entity) cachedSection_ = index;
    if (listener_ != nullptr) {
        listener_->OnDefinition(textLine_, file_.sections.back(), index, true, Offset(begin),
                                Offset(end));
    }
}

void Reader::Value(Status status, std::uint32_t entity, const char* begin, const char* end) {
    if (entity != cachedEntity_) {
        const std::optional<std::uint32_t> latest = latestSection_.Find(entity);
        if (!latest) {
            BadLine(begin, end, BadLineReason::NoDefinition);
            return;
        }
        cachedEntity_ = entity;
        cachedSection_ = *latest;
    }
    Section& section = file_.sections[cachedSection_];
    ++section.valueLines;
    badLines_ = 0;
    if (listener_ != nullptr) {
        listener_->OnValueLine(textLine_, section, cachedSection_, Offset(begin), Offset(end));
    }
    if (valueLines_ == ValueLines::Drop) return;
    const TextEncoding encoding = LineEncoding(begin, end);
    LineRun* run = lastRun_ == kNoRun ? nullptr : &file_.runs[lastRun_];
    if (run != nullptr && run->section == cachedSection_ && run->status == status &&
        run->encoding == encoding && run->count < kMaxRunLines && begin == expectedStart_ &&
        textLine_ == expectedLine_) {
        ++run->count;
    } else {
        lastRun_ = static_cast<std::uint32_t>(file_.runs.size());
        file_.runs.push_back(
            LineRun{Offset(begin), textLine_, 1, cachedSection_, status, encoding});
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
void ParseDefinitionItems(std::string_view data, TextEncoding encoding,
                          std::vector<FieldDefinition>& items) {
    items.clear();
    if (IsSingleByte(encoding) || IsAscii(data)) {
        items.resize(data.size() / kDefinitionItemWidth);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string_view item =
                data.substr(i * kDefinitionItemWidth, kDefinitionItemWidth);
            items[i].element = ColumnIntegerOrZero(item.substr(2, 6));
            items[i].length = ParseFieldLength(item.substr(8, 2)).value_or(0);
            items[i].decimals = static_cast<std::int32_t>(ColumnIntegerOrZero(item.substr(10, 1)));
        }
        return;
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
}

std::vector<FieldDefinition> ParseDefinitionItems(std::string_view data, TextEncoding encoding) {
    std::vector<FieldDefinition> items;
    ParseDefinitionItems(data, encoding, items);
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
