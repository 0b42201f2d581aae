// The ADIS reader: line scanning, sections and the runs of value lines.
//
// The reader works on the file's bytes as they are mapped. It stores no field text: a value line
// becomes part of a run (see model.h), so reading costs one pass over the bytes and a few bytes
// per run of lines.
#include "adis/adis_reader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "platform/worker_count.h"

namespace hofblick {

namespace {

// A run is cut after this many lines, so that a report can split a long section into pieces of
// whole runs.
constexpr std::uint32_t kMaxRunLines = 512;
constexpr std::uint32_t kNoRun = UINT32_MAX;
constexpr std::size_t kProgressStep = 4u << 20;
// A file is read on several threads in pieces of at least this size; a smaller one is read on
// the calling thread alone.
constexpr std::size_t kLeastPieceBytes = 4u << 20;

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

constexpr std::uint64_t kNoOffset = UINT64_MAX;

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

// What a piece's scan found, in file order, for the join. Line numbers count from 0 at the
// piece's first line; offsets are the file's.
struct PieceEvent {
    enum class Kind : std::uint8_t {
        Definition,  // the first definition line of its text in the piece
        Values,      // value lines of one entity and status, each right after the one before
        BadLines,    // bad lines in a row (value lines that may lack a definition apart)
        Reset,       // a line that certainly ends a row of bad lines (a repeated definition)
    };
    // Largest first, so that an event takes 32 bytes: a piece of many short lines has as many.
    std::uint64_t offset = 0;  // the first line
    // Values: where a line continuing the last one would start, or kNoOffset. Definition:
    // where its data begin.
    std::uint64_t next = 0;
    std::uint32_t entity = 0;
    std::uint32_t line = 0;   // the first line
    std::uint32_t count = 0;  // lines (Values, BadLines), bytes of the data (Definition)
    Kind kind = Kind::Reset;
    Status status = Status::Header;
    bool afterReset = false;  // BadLines: a Definition or Reset event is right before them
};
static_assert(sizeof(PieceEvent) <= 32);

struct PieceScan {
    std::vector<PieceEvent> events;
    // When the first event is value lines that begin the piece, where each of them starts: a
    // run of the piece before may take some, so that the rest are cut into runs from elsewhere.
    // Such an event is not cut after kMaxRunLines; every other one is, as the single pass cuts it.
    std::vector<std::uint64_t> headLines;
    std::uint32_t lines = 0;  // the line ends counted in the piece
    bool ended = false;       // reading ends in this piece (a Ctrl-Z, or ten bad lines for sure)
};

// Scans one piece: lines and their kinds on a worker thread, with nothing that depends on the
// pieces before it. Definitions are only hashed, value lines of an entity gathered by entity,
// whatever section the join finds for them.
class PieceScanner : public LineScanner<PieceScanner> {
  public:
    PieceScanner(std::string_view bytes, TextEncoding encoding, const std::atomic<bool>& cancel)
        : LineScanner(bytes, encoding), cancel_(cancel) {
        lineNumber_ = 0;
    }
    // Its table of definitions points back at it.
    PieceScanner(const PieceScanner&) = delete;
    PieceScanner& operator=(const PieceScanner&) = delete;

    PieceScan Scan(std::uint64_t begin, std::uint64_t end) {
        pieceBegin_ = begin;
        nextCheck_ = begin + kCancelStep;
        ScanLines(base_ + begin, base_ + end);
        scan_.lines = lineNumber_;
        scan_.ended = scan_.ended || ended_;
        return std::move(scan_);
    }

  private:
    friend class LineScanner<PieceScanner>;
    static constexpr std::uint64_t kCancelStep = 1u << 20;

    bool Stopped() const { return stopped_; }
    void Checkpoint(const char* at) {
        if (cancel_.load(std::memory_order_relaxed)) stopped_ = true;
        nextCheck_ = Offset(at) + kCancelStep;
    }
    void LineTaken() {}
    void OtherLine(char, const char*, const char*) {}

    PieceEvent* Last() { return scan_.events.empty() ? nullptr : &scan_.events.back(); }
    bool LastResets() {
        const PieceEvent* last = Last();
        return last != nullptr && (last->kind == PieceEvent::Kind::Definition ||
                                   last->kind == PieceEvent::Kind::Reset);
    }
    // Before a line that ends a row of bad lines: a row that began after another such line is
    // fewer than ten (or the piece had stopped) and changes nothing.
    void DropEnclosedBadLines() {
        const PieceEvent* last = Last();
        if (last != nullptr && last->kind == PieceEvent::Kind::BadLines && last->afterReset)
            scan_.events.pop_back();
    }

    void BadLine(const char*, const char*, BadLineReason) {
        PieceEvent* last = Last();
        if (last == nullptr || last->kind != PieceEvent::Kind::BadLines) {
            PieceEvent event;
            event.kind = PieceEvent::Kind::BadLines;
            event.afterReset = LastResets();
            scan_.events.push_back(event);
            last = &scan_.events.back();
        }
        ++last->count;
        if (last->afterReset && last->count >= kMaxBadLinesInARow) {
            // The file is rejected here whatever the pieces before hold.
            stopped_ = true;
            scan_.ended = true;
        }
    }

    void Definition(Status status, std::uint32_t entity, const char* begin, const char*,
                    std::string_view data) {
        const std::uint64_t hash = DefinitionHash(entity, data);
        if (definitions_.Find(hash, entity, data)) {
            // A repeat within the piece only ends a row of bad lines.
            DropEnclosedBadLines();
            if (!LastResets()) scan_.events.push_back(PieceEvent{});
            return;
        }
        DropEnclosedBadLines();
        PieceEvent event;
        event.kind = PieceEvent::Kind::Definition;
        event.status = status;
        event.entity = entity;
        event.line = textLine_;
        event.count = static_cast<std::uint32_t>(data.size());
        event.offset = Offset(begin);
        event.next = Offset(data.data());
        definitions_.Add(hash, static_cast<std::uint32_t>(definitionEvents_.size()));
        definitionEvents_.push_back(static_cast<std::uint32_t>(scan_.events.size()));
        scan_.events.push_back(event);
    }

    void Value(Status status, std::uint32_t entity, const char* begin, const char* end) {
        const std::uint64_t offset = Offset(begin);
        PieceEvent* last = Last();
        const bool head = scan_.events.size() == 1 && !scan_.headLines.empty();
        if (last != nullptr && last->kind == PieceEvent::Kind::Values && last->entity == entity &&
            last->status == status && last->next == offset &&
            last->line + last->count == textLine_ && (head || last->count < kMaxRunLines)) {
            ++last->count;
            if (head) scan_.headLines.push_back(offset);
        } else {
            PieceEvent event;
            event.kind = PieceEvent::Kind::Values;
            event.status = status;
            event.entity = entity;
            event.line = textLine_;
            event.count = 1;
            event.offset = offset;
            if (scan_.events.empty() && offset == pieceBegin_) scan_.headLines.push_back(offset);
            scan_.events.push_back(event);
            last = &scan_.events.back();
        }
        last->next = NextLineOffset(end);
    }

    // The piece's first definitions of each text, numbered in order.
    struct PieceDefinitions {
        const PieceScanner* scanner;
        const PieceEvent& Event(std::uint32_t index) const {
            return scanner->scan_.events[scanner->definitionEvents_[index]];
        }
        std::uint32_t Entity(std::uint32_t index) const { return Event(index).entity; }
        std::string_view Data(std::uint32_t index) const {
            return std::string_view(scanner->base_ + Event(index).next, Event(index).count);
        }
    };

    const std::atomic<bool>& cancel_;
    PieceScan scan_;
    std::vector<std::uint32_t> definitionEvents_;  // the event of each first definition
    DefinitionTable<PieceDefinitions> definitions_{PieceDefinitions{this}};
    std::uint64_t pieceBegin_ = 0;
    bool stopped_ = false;
};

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
    void StoreValues(std::uint32_t section, Status status, std::uint64_t offset, std::uint32_t line,
                     std::uint32_t count, std::uint64_t next, LineStart&& lineStart);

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

void Reader::Checkpoint(const char* at) {
    progress_->Advance(ConversionProgress::Phase::Reading, Offset(at), Offset(fileEnd_));
    if (progress_->StopRequested()) throw ConversionCancelled();
    nextCheck_ = Offset(at) + kProgressStep;
}

void Reader::CountBadLines(std::uint32_t count) {
    badLines_ += count;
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

void Reader::BadLine(const char* begin, const char* end, BadLineReason reason) {
    if (reason != BadLineReason::EmptyAtEnd) lastLine_ = textLine_;
    if (listener_ != nullptr) listener_->OnBadLine(textLine_, Offset(begin), Offset(end), reason);
    if (badLines_ == 0) firstBadLine_ = textLine_;
    CountBadLines(1);
}

std::pair<std::uint32_t, bool> Reader::DefineSection(Status status, std::uint32_t entity,
                                                     std::uint32_t line, std::string_view data,
                                                     std::uint64_t hash) {
    badLines_ = 0;
    if (const std::optional<std::uint32_t> known = sectionsOfHash_.Find(hash, entity, data))
        return {*known, false};
    const auto index = static_cast<std::uint32_t>(file_.sections.size());
    Section section;
    section.entity = entity;
    section.status = status;
    section.definitionLine = line;
    section.definition = data;
    ParseDefinitionItems(data, file_.encoding, items_);
    section.fields = file_.FieldsAndRuns().AddFields(items_);
    file_.sections.push_back(section);
    sectionsOfHash_.Add(hash, index);
    latestSection_.Set(entity, index);
    if (cachedEntity_ == entity) cachedSection_ = index;
    return {index, true};
}

void Reader::Definition(Status status, std::uint32_t entity, const char* begin, const char* end,
                        std::string_view data) {
    const auto [index, created] =
        DefineSection(status, entity, textLine_, data, DefinitionHash(entity, data));
    if (listener_ != nullptr) {
        listener_->OnDefinition(textLine_, file_.sections[index], index, created, Offset(begin),
                                Offset(end));
    }
}

template <typename LineStart>
void Reader::StoreValues(std::uint32_t section, Status status, std::uint64_t offset,
                         std::uint32_t line, std::uint32_t count, std::uint64_t next,
                         LineStart&& lineStart) {
    for (std::uint32_t k = 0; k < count;) {
        LineRun* run = lastRun_ == kNoRun ? nullptr : &file_.runs[lastRun_];
        const std::uint64_t start = k == 0 ? offset : lineStart(k);
        std::uint32_t taken = 0;
        if (run != nullptr && run->section == section && run->status == status &&
            run->count < kMaxRunLines && start == expectedStart_ && line + k == expectedLine_) {
            taken = std::min(count - k, kMaxRunLines - run->count);
            run->count += taken;
        } else {
            taken = std::min(count - k, kMaxRunLines);
            lastRun_ = static_cast<std::uint32_t>(file_.runs.size());
            file_.runs.push_back(LineRun{start, line + k, taken, section, status});
        }
        k += taken;
        // A run that has taken kMaxRunLines lines takes no more: the next is not expected.
        expectedStart_ = kNoOffset;
    }
    // The next line continues the run only when a single line end separates the two.
    expectedStart_ = next;
    expectedLine_ = line + count;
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
    StoreValues(cachedSection_, status, Offset(begin), textLine_, 1, NextLineOffset(end),
                [](std::uint32_t) { return kNoOffset; });
}

void Reader::JoinPiece(const PieceScan& piece, std::uint32_t firstLine) {
    const std::string_view bytes = file_.Bytes();
    for (const PieceEvent& event : piece.events) {
        if (stopped_) return;
        switch (event.kind) {
            case PieceEvent::Kind::Reset:
                badLines_ = 0;
                break;
            case PieceEvent::Kind::BadLines:
                CountBadLines(event.count);
                break;
            case PieceEvent::Kind::Definition: {
                const std::string_view data = bytes.substr(event.next, event.count);
                DefineSection(event.status, event.entity, firstLine + event.line, data,
                              DefinitionHash(event.entity, data));
                break;
            }
            case PieceEvent::Kind::Values: {
                const std::optional<std::uint32_t> latest = latestSection_.Find(event.entity);
                if (!latest) {
                    CountBadLines(event.count);
                    break;
                }
                file_.sections[*latest].valueLines += event.count;
                badLines_ = 0;
                const bool head = &event == piece.events.data() && !piece.headLines.empty();
                StoreValues(*latest, event.status, event.offset, firstLine + event.line,
                            event.count, event.next, [&](std::uint32_t k) {
                                if (head) return piece.headLines[k];
                                // Not reached: only the head is longer than a run.
                                const char* line = bytes.data() + event.offset;
                                for (std::uint32_t i = 0; i < k; ++i)
                                    line = AfterLineEnd(FindLineEnd(line, fileEnd_), fileEnd_);
                                return Offset(line);
                            });
                break;
            }
        }
    }
}

// Where pieces of at least `pieceBytes` from `start` may begin: right after a line feed, at a
// byte that is no line end, Ctrl-Z or other control character, so that the lines before and
// after it are read alike with or without the border.
std::vector<std::uint64_t> PieceBorders(std::string_view bytes, std::size_t start,
                                        std::size_t pieces) {
    std::vector<std::uint64_t> borders{start};
    const std::size_t length = bytes.size() - start;
    std::size_t from = start;
    for (std::size_t i = 1; i < pieces; ++i) {
        from = std::max<std::size_t>(from,
                                     start + length / pieces * i + (length % pieces) * i / pieces);
        for (;;) {
            const std::size_t feed = bytes.find('\n', from);
            if (feed == std::string_view::npos || feed + 1 >= bytes.size()) {
                borders.push_back(bytes.size());
                return borders;
            }
            from = feed + 1;
            if (static_cast<unsigned char>(bytes[from]) >= 32) break;
        }
        borders.push_back(from);
        ++from;
    }
    borders.push_back(bytes.size());
    return borders;
}

// The encoding that DetectTextEncoding finds in `bytes`, which hold no byte order mark, from
// their pieces on up to `threads` threads. Borders at line starts fall between UTF-8 sequences,
// so the bytes are valid UTF-8 exactly when every piece is, up to the first Ctrl-Z.
TextEncoding DetectInPieces(std::string_view bytes, const std::vector<std::uint64_t>& borders,
                            unsigned threads) {
    enum class Form : std::uint8_t { Ascii, MultiByte, Malformed };
    struct Piece {
        Form form = Form::Ascii;
        bool ctrlZ = false;
    };
    const std::size_t count = borders.size() - 1;
    std::vector<Piece> found(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            std::string_view piece = bytes.substr(borders[i], borders[i + 1] - borders[i]);
            const std::size_t ctrlZ = piece.find('\x1A');
            found[i].ctrlZ = ctrlZ != std::string_view::npos;
            if (found[i].ctrlZ) piece = piece.substr(0, ctrlZ);
            found[i].form = !IsValidUtf8(piece) ? Form::Malformed
                            : IsAscii(piece)    ? Form::Ascii
                                                : Form::MultiByte;
        }
    };
    {
        std::vector<std::thread> helpers;
        try {
            for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer helpers: this thread takes the rest.
        }
        work();
        for (std::thread& helper : helpers) helper.join();
    }
    bool multiByte = false;
    for (const Piece& piece : found) {
        if (piece.form == Form::Malformed) return TextEncoding::Windows1252;
        multiByte = multiByte || piece.form == Form::MultiByte;
        if (piece.ctrlZ) break;
    }
    return multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

void Reader::RunInPieces(std::size_t pieces, unsigned threads,
                         std::optional<TextEncoding> codePage) {
    const std::string_view bytes = file_.Bytes();
    // A byte order mark or a chosen code page tells the encoding at once; else it is detected
    // in the same pieces, in which the bytes begin with no byte order mark.
    std::optional<TextEncoding> known = codePage;
    if (!known && bytes.starts_with(kUtf8ByteOrderMark)) known = TextEncoding::Utf8;
    const std::vector<std::uint64_t> borders =
        PieceBorders(bytes, known ? ByteOrderMarkLength(bytes, *known) : 0, pieces);
    const std::size_t count = borders.size() - 1;
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    file_.encoding = known ? *known : DetectInPieces(bytes, borders, threads);
    encoding_ = file_.encoding;

    // Pieces are taken in file order by the workers and joined in that order here as each is
    // done; `cancel` stops the workers once the rest is not needed (or on leaving by an
    // exception).
    struct Shared {
        std::vector<PieceScan> scans;
        std::vector<std::exception_ptr> errors;
        std::vector<char> done;
        std::mutex mutex;
        std::condition_variable ready;
        std::atomic<std::size_t> next{0};
        std::atomic<bool> cancel{false};
    } shared;
    shared.scans.resize(count);
    shared.errors.resize(count);
    shared.done.resize(count, 0);
    const auto work = [&] {
        for (;;) {
            const std::size_t i = shared.next.fetch_add(1);
            if (i >= count || shared.cancel.load()) return;
            PieceScan scan;
            std::exception_ptr error;
            try {
                scan = PieceScanner(bytes, file_.encoding, shared.cancel)
                           .Scan(borders[i], borders[i + 1]);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(shared.mutex);
            shared.scans[i] = std::move(scan);
            shared.errors[i] = error;
            shared.done[i] = 1;
            shared.ready.notify_all();
        }
    };
    struct Workers {
        std::atomic<bool>& cancel;
        std::vector<std::thread> threads;
        ~Workers() {
            cancel = true;
            for (std::thread& thread : threads) thread.join();
        }
    } workers{shared.cancel, {}};
    try {
        for (unsigned t = 0; t < threads; ++t) workers.threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started do the work, or else this thread does.
        if (workers.threads.empty()) work();
    }

    std::uint32_t firstLine = 1;
    for (std::size_t i = 0; i < count && !stopped_; ++i) {
        PieceScan scan;
        {
            std::unique_lock lock(shared.mutex);
            shared.ready.wait(lock, [&] { return shared.done[i] != 0; });
            if (shared.errors[i]) std::rethrow_exception(shared.errors[i]);
            scan = std::move(shared.scans[i]);
        }
        JoinPiece(scan, firstLine);
        firstLine += scan.lines;
        if (progress_ != nullptr) {
            progress_->Advance(ConversionProgress::Phase::Reading, borders[i + 1], bytes.size());
            if (progress_->StopRequested()) throw ConversionCancelled();
        }
        if (scan.ended) break;
    }
    shared.cancel = true;
    Finish();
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
    // A listener takes every line on this thread in file order, with its offsets: its runs keep
    // the single pass, which hands the lines over as it finds them.
    const std::size_t size = file.Bytes().size();
    const unsigned workers =
        listener == nullptr && valueLines == ValueLines::Keep && size >= 2 * kLeastPieceBytes
            ? WorkerCount()
            : 1;
    const std::size_t pieces = std::min<std::size_t>(workers, size / kLeastPieceBytes);
    if (pieces > 1) {
        Reader(file, listener, progress, valueLines).RunInPieces(pieces, workers, codePage);
    } else {
        file.encoding = EncodingOfFile(file.Bytes(), codePage);
        Reader(file, listener, progress, valueLines).Run();
    }
    if (progress != nullptr) {
        const auto size = static_cast<std::uint64_t>(file.Bytes().size());
        progress->Advance(ConversionProgress::Phase::Reading, size, size);
    }
    return file;
}

AdisFile ReadAdisInPieces(std::shared_ptr<const InputBytes> bytes, std::size_t pieces,
                          unsigned threads, std::optional<TextEncoding> codePage) {
    AdisFile file(std::move(bytes));
    if (pieces > 1 && threads > 0) {
        Reader(file, nullptr, nullptr, ValueLines::Keep).RunInPieces(pieces, threads, codePage);
    } else {
        file.encoding = EncodingOfFile(file.Bytes(), codePage);
        Reader(file, nullptr, nullptr, ValueLines::Keep).Run();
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
