// Reading a large file in pieces: each piece is scanned on a worker thread with nothing that
// depends on the pieces before it, and the scans are joined in file order into the model
// that one pass makes.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "adis/reader_internals.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick {

namespace {

std::atomic<PieceWorkersStarted> pieceWorkersStartedHook{nullptr};

}  // namespace

void SetPieceWorkersStartedHook(PieceWorkersStarted hook) {
    pieceWorkersStartedHook.store(hook, std::memory_order_release);
}

namespace reader_internals {

void ReportPieceWorkersStarted(unsigned workers) {
    if (workers == 0) return;
    if (const PieceWorkersStarted hook = pieceWorkersStartedHook.load(std::memory_order_acquire))
        hook(workers);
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
    TextEncoding encoding = TextEncoding::Windows1252;  // Values: the code page of their lines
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

namespace {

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
        const TextEncoding encoding = LineEncoding(begin, end);
        PieceEvent* last = Last();
        const bool head = scan_.events.size() == 1 && !scan_.headLines.empty();
        if (last != nullptr && last->kind == PieceEvent::Kind::Values && last->entity == entity &&
            last->status == status && last->encoding == encoding && last->next == offset &&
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
            event.encoding = encoding;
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
        ReportPieceWorkersStarted(static_cast<unsigned>(helpers.size()));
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

}  // namespace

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
                StoreValues(*latest, event.status, event.encoding, event.offset,
                            firstLine + event.line,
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
    // done, this thread being one of the `threads`; `cancel` stops the workers once the rest is not
    // needed (or on leaving by an exception).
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
        for (unsigned t = 1; t < threads; ++t) workers.threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started do the work.
    }
    // Without a worker, this thread scans every piece before it joins them.
    if (workers.threads.empty()) work();
    ReportPieceWorkersStarted(static_cast<unsigned>(workers.threads.size()));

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

}  // namespace reader_internals

}  // namespace hofblick
