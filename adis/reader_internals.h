// What the two ways of reading share: the scan of lines, the tables of sections and the
// reader that builds the model. Internal to the reader (adis_reader.cpp reads in one pass,
// reading_in_pieces.cpp in pieces on several threads and joins them).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/model.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick::reader_internals {

// A run is cut after this many lines, so that a report can split a long section into pieces of
// whole runs.
constexpr std::uint32_t kMaxRunLines = 512;
constexpr std::uint32_t kNoRun = UINT32_MAX;

constexpr std::uint64_t kNoOffset = UINT64_MAX;

inline bool StatusOfLetter(char letter, Status& status) {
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

inline bool IsKindLetter(char letter) {
    return letter == 'D' || letter == 'V' || letter == 'C' || letter == 'E' || letter == 'Z';
}

// The hash of a definition: its entity number and its bytes from column 9 on.
inline std::uint64_t DefinitionHash(std::uint32_t entity, std::string_view data) {
    return std::hash<std::string_view>()(data) * 31 + entity;
}

// Definitions by their entity and bytes: an open-addressing table of indices into `Definitions`
// (which gives Entity(i) and Data(i) of the definitions 0, 1, ... added so far), four bytes a
// slot, at most half of them used. The hashes are made again from the definitions' bytes when
// the table grows.
template <typename Definitions>
class DefinitionTable {
  public:
    explicit DefinitionTable(Definitions definitions) : definitions_(definitions) {}

    // The section whose entity and definition these are.
    std::optional<std::uint32_t> Find(std::uint64_t hash, std::uint32_t entity,
                                      std::string_view data) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t i = Start(hash);; i = (i + 1) & Mask()) {
            const std::uint32_t index = slots_[i];
            if (index == kEmpty) return std::nullopt;
            if (definitions_.Entity(index) == entity && definitions_.Data(index) == data)
                return index;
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
        for (std::uint32_t index = 0; index < count_; ++index)
            Place(DefinitionHash(definitions_.Entity(index), definitions_.Data(index)), index);
    }

    Definitions definitions_;
    std::vector<std::uint32_t> slots_;
    std::uint32_t count_ = 0;
};

// The sections of a file by their definitions.
struct FileSections {
    const AdisFile* file;
    std::uint32_t Entity(std::uint32_t index) const { return file->sections[index].entity; }
    std::string_view Data(std::uint32_t index) const { return file->sections[index].definition; }
};
using SectionTable = DefinitionTable<FileSections>;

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

// The scan of lines that the single pass and every piece share: where lines end, their numbers,
// Ctrl-Z and control characters, and what kind each line is. It hands each line to the reader
// that derives from it: BadLine, Definition, Value or OtherLine (LineTaken before each completed
// line), and calls Checkpoint(at) whenever the offset `nextCheck_` is passed.
template <typename Derived>
class LineScanner {
  protected:
    LineScanner(std::string_view bytes, TextEncoding encoding)
        : base_(bytes.data()), fileEnd_(bytes.data() + bytes.size()), encoding_(encoding) {}

    // Reads the lines of [p, end). `end` is either the end of the file or the start of a line
    // right after a line feed, so that no line and no line end spans it: the lines of the bytes
    // before it are the same whether the scan goes on past it or not.
    void ScanLines(const char* p, const char* end);

    std::uint64_t Offset(const char* p) const { return static_cast<std::uint64_t>(p - base_); }
    // Where a value line ending at `end` is continued by the next line of its run: after the
    // single line end that follows it, or nowhere.
    std::uint64_t NextLineOffset(const char* end) const {
        if (end < fileEnd_ && (*end == '\r' || *end == '\n'))
            return Offset(AfterLineEnd(end, fileEnd_));
        return kNoOffset;
    }
    // The code page of the value line [begin, end): the file's, or the other one of a mixed file.
    TextEncoding LineEncoding(const char* begin, const char* end) const {
        return EncodingOfLine(std::string_view(begin, static_cast<std::size_t>(end - begin)),
                              encoding_);
    }

    const char* base_;
    const char* fileEnd_;
    TextEncoding encoding_;
    std::uint32_t lineNumber_ = 1;  // the physical line being read
    std::uint32_t textLine_ = 1;    // the line number of the text being completed
    bool ended_ = false;            // a Ctrl-Z or the file's end was reached
    std::uint64_t nextCheck_ = kNoOffset;

  private:
    void CompleteLine(const char* begin, const char* end);
    Derived& Self() { return static_cast<Derived&>(*this); }
};

template <typename Derived>
void LineScanner<Derived>::CompleteLine(const char* begin, const char* end) {
    Self().LineTaken();
    const auto length = static_cast<std::size_t>(end - begin);
    if (length > kMaxLineLength) {
        Self().BadLine(begin, end, BadLineReason::Overlong);
        return;
    }
    Status status = Status::Header;
    if (length < 2 || !StatusOfLetter(begin[1], status)) {
        Self().BadLine(begin, end,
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
            const char* data = DataStart(begin, end, encoding_);
            Self().Definition(status, entity, begin, end,
                              std::string_view(data, static_cast<std::size_t>(end - data)));
            break;
        }
        case 'V':
            Self().Value(status, entity, begin, end);
            break;
        case 'C':
        case 'E':
        case 'Z':
            Self().OtherLine(*begin, begin, end);
            break;
        default:
            Self().BadLine(begin, end,
                           OtherIsoLineKindOf(*begin) != nullptr ? BadLineReason::OtherIsoKind
                                                                 : BadLineReason::UnknownKind);
            break;
    }
}

template <typename Derived>
void LineScanner<Derived>::ScanLines(const char* p, const char* end) {
    // True once a read has begun: bytes consumed since the last line was completed.
    bool readInProgress = false;
    while (p < end && !Self().Stopped()) {
        if (Offset(p) >= nextCheck_) Self().Checkpoint(p);
        if (*p == '\x1A' && !readInProgress) {
            ended_ = true;  // the file ends right after a line
            return;
        }
        readInProgress = true;
        const char* q = FindLineEnd(p, end);
        textLine_ = lineNumber_;
        if (q == end) {
            ended_ = true;
            CompleteLine(p, q);  // the last line, without a line end
            return;
        }
        const char c = *q;
        const char* text = p;
        p = q + 1;
        if (c == '\n' || (c == '\r' && (p == end || *p != '\n'))) ++lineNumber_;
        if (c == '\r' || c == '\n') {
            if (text == q) continue;  // a further break: the read goes on
            CompleteLine(text, q);
        } else if (c == '\x1A') {
            // Ctrl-Z ends the file like its physical end.
            ended_ = true;
            if (text == q) {
                Self().BadLine(text, q, BadLineReason::EmptyAtEnd);
            } else {
                CompleteLine(text, q);
            }
            return;
        } else {
            Self().BadLine(text, q, BadLineReason::ControlCharacter);
        }
        readInProgress = false;
    }
    // The file ended right after a line break that had begun a new read: an empty line.
    if (end == fileEnd_ && readInProgress && !Self().Stopped()) {
        textLine_ = lineNumber_;
        Self().BadLine(end, end, BadLineReason::EmptyAtEnd);
    }
}

// What a piece's scan found (reading_in_pieces.cpp).
struct PieceScan;

class Reader : public LineScanner<Reader> {
  public:
    Reader(AdisFile& file, ReaderListener* listener, ConversionProgress* progress,
           ValueLines valueLines)
        : LineScanner(file.Bytes(), file.encoding),
          file_(file),
          listener_(listener),
          progress_(progress),
          valueLines_(valueLines) {}

    // Reads the whole file on this thread.
    void Run() {
        const std::string_view bytes = file_.Bytes();
        const std::size_t start = ByteOrderMarkLength(bytes, file_.encoding);
        nextCheck_ = progress_ != nullptr ? start : kNoOffset;
        ScanLines(base_ + start, fileEnd_);
        Finish();
    }

    // Reads the file in `pieces` pieces on up to `threads` worker threads, and joins their
    // scans in file order on this thread. The file's encoding is `codePage`, or else detected
    // here (the model's encoding is set).
    void RunInPieces(std::size_t pieces, unsigned threads, std::optional<TextEncoding> codePage);

  private:
    friend class LineScanner<Reader>;

    void Finish() {
        file_.FieldsAndRuns().ListRuns(file_.sections, file_.runs);
        if (listener_ != nullptr) listener_->OnEnd(lastLine_);
    }

    bool Stopped() const { return stopped_; }
    void Checkpoint(const char* at);
    void LineTaken() { lastLine_ = textLine_; }
    void BadLine(const char* begin, const char* end, BadLineReason reason);
    void Definition(Status status, std::uint32_t entity, const char* begin, const char* end,
                    std::string_view data);
    void Value(Status status, std::uint32_t entity, const char* begin, const char* end);
    void OtherLine(char kind, const char* begin, const char* end) {
        if (listener_ != nullptr)
            listener_->OnOtherLine(textLine_, kind, Offset(begin), Offset(end));
    }

    // What the single pass and the join share.
    void CountBadLines(std::uint32_t count);
    // The section of a definition line, and whether the line made it.
    std::pair<std::uint32_t, bool> DefineSection(Status status, std::uint32_t entity,
                                                 std::uint32_t line, std::string_view data,
                                                 std::uint64_t hash);
    // Stores `count` value lines of `section`, each right after the one before, from `offset`;
    // `lineStart(k)` is where the k-th starts, `next` where a line continuing the last would.
    template <typename LineStart>
    void StoreValues(std::uint32_t section, Status status, TextEncoding encoding,
                     std::uint64_t offset, std::uint32_t line, std::uint32_t count,
                     std::uint64_t next, LineStart&& lineStart);

    void JoinPiece(const PieceScan& piece, std::uint32_t firstLine);

    AdisFile& file_;
    ReaderListener* listener_;
    ConversionProgress* progress_;
    ValueLines valueLines_;

    // Sections by a hash of entity number and definition bytes, and the section each entity
    // number created last, so that every line costs the same whatever the number of sections,
    // and a section costs a few bytes here.
    SectionTable sectionsOfHash_{FileSections{&file_}};
    LatestSections latestSection_;
    std::vector<FieldDefinition> items_;       // the items of the definition being read
    std::uint32_t cachedEntity_ = UINT32_MAX;  // the entity of the last value line ...
    std::uint32_t cachedSection_ = 0;          // ... and its section

    std::size_t badLines_ = 0;
    std::uint32_t firstBadLine_ = 0;  // line number of the first bad line of the current streak
    bool stopped_ = false;
    std::uint32_t lastLine_ = 0;  // the line number of the last text read

    // Where the next value line must start to continue the last run.
    std::uint32_t lastRun_ = kNoRun;
    std::uint64_t expectedStart_ = kNoOffset;
    std::uint32_t expectedLine_ = 0;
};

template <typename LineStart>
void Reader::StoreValues(std::uint32_t section, Status status, TextEncoding encoding,
                         std::uint64_t offset, std::uint32_t line, std::uint32_t count,
                         std::uint64_t next, LineStart&& lineStart) {
    for (std::uint32_t k = 0; k < count;) {
        LineRun* run = lastRun_ == kNoRun ? nullptr : &file_.runs[lastRun_];
        const std::uint64_t start = k == 0 ? offset : lineStart(k);
        std::uint32_t taken = 0;
        if (run != nullptr && run->section == section && run->status == status &&
            run->encoding == encoding && run->count < kMaxRunLines && start == expectedStart_ &&
            line + k == expectedLine_) {
            taken = std::min(count - k, kMaxRunLines - run->count);
            run->count += taken;
        } else {
            taken = std::min(count - k, kMaxRunLines);
            lastRun_ = static_cast<std::uint32_t>(file_.runs.size());
            file_.runs.push_back(LineRun{start, line + k, taken, section, status, encoding});
        }
        k += taken;
        // A run that has taken kMaxRunLines lines takes no more: the next is not expected.
        expectedStart_ = kNoOffset;
    }
    // The next line continues the run only when a single line end separates the two.
    expectedStart_ = next;
    expectedLine_ = line + count;
}

// The hook that SetPieceWorkersStartedHook sets; null calls nothing.
void ReportPieceWorkersStarted(unsigned workers);

}  // namespace hofblick::reader_internals
