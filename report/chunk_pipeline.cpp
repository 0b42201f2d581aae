// A pool of threads formatting chunks of a report, the calling thread writing them in order.
#include "report/chunk_pipeline.h"

#include "platform/worker_count.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace hofblick {

namespace {

constexpr std::uint64_t kLinesPerChunk = 1024;
// About the most bytes that formatted chunks waiting for their turn hold at once.
constexpr std::size_t kBytesInFlight = std::size_t{16} << 20;

// Chunks of runs [0, runCount): run r holds lines(r) value lines of fields(r) fields each. A
// chunk ends once it holds `linesPerChunk` lines or `fieldsPerChunk` fields.
template <typename Lines, typename Fields>
std::vector<LineChunk> SplitRuns(std::size_t runCount, Lines lines, Fields fields,
                                 std::uint64_t fieldsPerChunk) {
    std::vector<LineChunk> chunks;
    LineChunk chunk;
    std::uint64_t line = 0;
    std::uint64_t chunkFields = 0;
    for (std::size_t r = 0; r < runCount; ++r) {
        const std::uint64_t count = lines(r);
        chunk.runEnd = r + 1;
        chunk.lines += count;
        // The extra one per line makes a line without fields count too. With 100 fields a line
        // counts 101, so a run of 700 lines gives 70700 and closes the chunk at a limit of 65536.
        chunkFields += count * (fields(r) + 1);
        line += count;
        if (chunk.lines >= kLinesPerChunk || chunkFields >= fieldsPerChunk) {
            chunks.push_back(chunk);
            // A run is never cut, so a long one overshoots the limits. Runs of 1500, 1000 and 300
            // lines give one chunk of 2500 lines and a second that begins at run 2 with firstLine
            // 2500.
            chunk = LineChunk{r + 1, r + 1, line, 0};
            chunkFields = 0;
        }
    }
    if (chunk.lines > 0) chunks.push_back(chunk);
    return chunks;
}

std::atomic<ChunkPipeline::HelpersStarted> helpersStartedHook{nullptr};

// Starts helper threads 1 to `count`, each running `body(thread)`, into `threads`. Where the
// system grants fewer threads, the work goes on with those it has; the hook learns how many.
template <typename Body>
void StartHelperThreads(std::vector<std::thread>& threads, unsigned count, const Body& body) {
    for (unsigned t = 1; t <= count; ++t) {
        try {
            threads.emplace_back(body, static_cast<int>(t));
        } catch (const std::system_error&) {
            break;
        }
    }
    if (const ChunkPipeline::HelpersStarted hook =
            helpersStartedHook.load(std::memory_order_acquire)) {
        hook(static_cast<unsigned>(threads.size()));
    }
}

// A helper's formatting of one slot: runs `step` with `lock` released, then, holding it again,
// sets `done`; or, when `step` throws, keeps the first failure for the calling thread to rethrow
// and sets `stop`. Wakes the waiters either way. False when `step` failed.
template <typename Step>
bool FormatReleased(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                    bool& done, bool& stop, std::exception_ptr& failure, const Step& step) {
    lock.unlock();
    try {
        step();
    } catch (...) {
        lock.lock();
        if (!failure) failure = std::current_exception();
        stop = true;
        changed.notify_all();
        return false;
    }
    lock.lock();
    done = true;
    changed.notify_all();
    return true;
}

}  // namespace

std::vector<LineChunk> SplitIntoChunks(const AdisFile& file, const Section& section) {
    constexpr std::uint64_t kFieldsPerChunk = 16384;
    return SplitRuns(
        section.runs.size(), [&](std::size_t r) { return file.runs[section.runs[r]].count; },
        [&](std::size_t) { return section.fields.size(); }, kFieldsPerChunk);
}

std::vector<LineChunk> SplitFileIntoChunks(const AdisFile& file, std::uint64_t fieldsPerChunk) {
    return SplitRuns(
        file.runs.size(), [&](std::size_t r) { return file.runs[r].count; },
        [&](std::size_t r) { return file.sections[file.runs[r].section].fields.size(); },
        fieldsPerChunk);
}

void ChunkPipeline::SetHelpersStartedHook(HelpersStarted hook) {
    helpersStartedHook.store(hook, std::memory_order_release);
}

ChunkPipeline::ChunkPipeline(ConversionProgress* progress, std::uint64_t totalLines,
                             unsigned threads)
    : progress_(progress), totalLines_(totalLines), threads_(threads > 0 ? threads : WorkerCount()) {}

void ChunkPipeline::Done(std::uint64_t lines) {
    if (progress_ == nullptr) return;
    // The sum is kept across calls of Run, so one pipeline can serve several sections against one
    // total.
    linesDone_ += lines;
    progress_->Advance(ConversionProgress::Phase::Writing, linesDone_, totalLines_);
    if (progress_->StopRequested()) throw ConversionCancelled();
}

void ChunkPipeline::Run(const std::vector<LineChunk>& chunks, const Format& format,
                        const Sink& sink, bool together) {
    std::uint64_t lines = 0;
    for (const LineChunk& chunk : chunks) lines += chunk.lines;
    if (!together || lines < kParallelFrom || chunks.size() < 2 || threads_ < 2) {
        RunAlone(chunks, format, sink);
    } else {
        RunTogether(chunks, format, sink);
    }
}

void ChunkPipeline::RunAlone(const std::vector<LineChunk>& chunks, const Format& format,
                             const Sink& sink) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        buffer_.clear();
        // Each chunk is next in turn here, so Boundary may pass bytes on early; the sink call
        // below gets the rest, possibly nothing.
        ChunkOutput out(buffer_, &sink);
        format(i, 0, out);
        sink(buffer_);
        Done(chunks[i].lines);
    }
}

void ChunkPipeline::RunTogether(const std::vector<LineChunk>& chunks, const Format& format,
                                const Sink& sink) {
    const std::size_t count = chunks.size();
    // No more helpers than chunks that the calling thread leaves to them.
    const auto helperCount =
        static_cast<unsigned>(std::min<std::size_t>(threads_ - 1, count - 1));
    // Chunk i is formatted into slot i % slots.size(); a thread may take chunk i only once
    // chunk i - slots.size() is written, so the slot is free. Two slots per thread keep each
    // thread busy while the calling thread writes. A slot takes a buffer from the spare ones
    // while it holds a chunk, so that no more buffers exist than chunks may be under way.
    struct Slot {
        std::string bytes;
        bool done = false;
    };
    std::vector<Slot> slots(2 * (std::size_t{helperCount} + 1));
    const std::size_t slotCount = slots.size();
    // Chunks whose bytes are many (a detailed report writes ten times its input) are fewer under
    // way at once: as many as fit in kBytesInFlight by the largest chunk so far, at least two.
    // Until a chunk of this pipeline has been written its size is not known: one per thread.
    std::size_t largest = largestChunk_;
    std::size_t window =
        largest == 0 ? std::size_t{helperCount} + 1
                     : std::clamp<std::size_t>(kBytesInFlight / largest, 2, slotCount);
    std::vector<std::string> spare;  // buffers of written chunks, for the next ones
    std::mutex mutex;
    std::condition_variable changed;  // a chunk is taken, formatted or written, or the run stops
    std::size_t next = 0;     // the next chunk to take
    std::size_t written = 0;  // chunks handed to the sink
    bool stop = false;
    std::exception_ptr failure;

    // With the lock held.
    const auto takeSpare = [&](Slot& slot) {
        if (spare.empty()) return;
        slot.bytes.swap(spare.back());
        spare.pop_back();
    };
    const auto helper = [&](int thread) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock,
                         [&] { return stop || next >= count || next < written + window; });
            if (stop || next >= count) return;
            const std::size_t index = next++;
            Slot& slot = slots[index % slotCount];
            takeSpare(slot);
            const bool formatted = FormatReleased(lock, changed, slot.done, stop, failure, [&] {
                slot.bytes.clear();
                ChunkOutput out(slot.bytes, nullptr);
                format(index, thread, out);
            });
            if (!formatted) return;
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(helperCount);
    // Stops and joins the helpers on every way out of this function.
    struct Joiner {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        std::vector<std::thread>& threads;
        ~Joiner() {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& thread : threads) thread.join();
        }
    } joiner{mutex, changed, stop, helpers};
    StartHelperThreads(helpers, helperCount, helper);

    std::unique_lock<std::mutex> lock(mutex);
    while (written < count) {
        if (failure) std::rethrow_exception(failure);
        Slot& head = slots[written % slotCount];
        if (head.done) {
            lock.unlock();
            sink(head.bytes);
            Done(chunks[written].lines);
            std::string buffer;
            buffer.swap(head.bytes);
            lock.lock();
            largest = std::max(largest, buffer.size());
            largestChunk_ = largest;
            window = std::clamp<std::size_t>(kBytesInFlight / std::max<std::size_t>(largest, 1), 2,
                                             slotCount);
            // Kept only while the spare buffers and those of the chunks under way are no more
            // than the window.
            if (spare.size() + (next - written - 1) < window) {
                spare.push_back(std::move(buffer));
            } else {
                lock.unlock();
                buffer = std::string();
                lock.lock();
            }
            head.done = false;
            ++written;
            changed.notify_all();
        } else if (next < count && next < written + window) {
            const std::size_t index = next++;
            Slot& slot = slots[index % slotCount];
            takeSpare(slot);
            lock.unlock();
            slot.bytes.clear();
            ChunkOutput out(slot.bytes, nullptr);
            format(index, 0, out);
            lock.lock();
            slot.done = true;
        } else {
            changed.wait(lock);
        }
    }
}

ChunkStream::ChunkStream(unsigned threads, Format format, Sink sink)
    : threads_(threads > 0 ? threads : WorkerCount()),
      format_(std::move(format)),
      sink_(std::move(sink)),
      slots_(2 * std::size_t{threads_}) {}

ChunkStream::~ChunkStream() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void ChunkStream::StartHelpers() {
    helpersStarted_ = true;
    // With no helper, the calling thread formats every batch.
    StartHelperThreads(helpers_, threads_ - 1, [this](int thread) { Help(thread); });
}

void ChunkStream::Help(int thread) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || taken_ < submitted_; });
        if (stop_) return;
        const std::size_t batch = taken_++;
        Slot& slot = slots_[batch % slots_.size()];
        const bool formatted = FormatReleased(lock, changed_, slot.done, stop_, failure_, [&] {
            slot.bytes.clear();
            format_(batch % slots_.size(), thread, slot.bytes);
        });
        if (!formatted) return;
    }
}

// Only the calling thread reads `done`, and a batch that it takes no helper touches, so the lock
// need not be held.
void ChunkStream::FormatOnCaller(std::size_t batch) {
    Slot& slot = slots_[batch % slots_.size()];
    slot.bytes.clear();
    format_(batch % slots_.size(), 0, slot.bytes);
    slot.done = true;
}

void ChunkStream::WriteDone(std::unique_lock<std::mutex>& lock, std::size_t until) {
    for (;;) {
        if (failure_) std::rethrow_exception(failure_);
        if (written_ == submitted_) return;
        Slot& head = slots_[written_ % slots_.size()];
        if (head.done) {
            lock.unlock();
            sink_(head.bytes);
            lock.lock();
            head.done = false;
            ++written_;
            changed_.notify_all();
        } else if (written_ >= until) {
            return;
        } else if (taken_ < submitted_) {
            // Rather than wait, the calling thread formats a batch itself.
            const std::size_t batch = taken_++;
            lock.unlock();
            FormatOnCaller(batch);
            lock.lock();
        } else {
            changed_.wait(lock);
        }
    }
}

std::size_t ChunkStream::NextSlot() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The slot is free once the batch Slots() before this one is written.
    const std::size_t batch = submitted_;
    WriteDone(lock, batch + 1 > slots_.size() ? batch + 1 - slots_.size() : 0);
    return batch % slots_.size();
}

void ChunkStream::Submit() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++submitted_;
    if (!helpersStarted_ && submitted_ >= 2 && threads_ > 1) {
        lock.unlock();
        StartHelpers();
        lock.lock();
    }
    if (helpers_.empty() && submitted_ >= 2) {
        // No helper: the batches are formatted here, one at a time.
        while (taken_ < submitted_) FormatOnCaller(taken_++);
        WriteDone(lock, submitted_);
        return;
    }
    changed_.notify_all();
}

void ChunkStream::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (helpers_.empty()) {
        while (taken_ < submitted_) FormatOnCaller(taken_++);
    }
    WriteDone(lock, submitted_);
}

}  // namespace hofblick
