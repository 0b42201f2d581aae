// Formatting a report in pieces on a pool of threads, written in order.
//
// A writer splits the value lines of a section into chunks of whole runs. Chunks are formatted
// into buffers of their own, by the calling thread and the pool's helper threads at once, and
// each finished buffer goes to the sink in chunk order on the calling thread. At most twice as
// many buffers as threads are held at a time, and fewer where chunks are large, so that they
// hold some tens of megabytes at most: memory does not grow with the file. Small sections are
// formatted on the calling thread alone: no thread is started for them.
#pragma once

#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adis/conversion_progress.h"
#include "adis/model.h"

namespace hofblick {

// A piece of a section: runs [runBegin, runEnd) of its run list, holding `lines` value lines, the
// first of which is value line `firstLine` of the section (from 0).
struct LineChunk {
    std::size_t runBegin = 0;
    std::size_t runEnd = 0;
    std::uint64_t firstLine = 0;
    std::uint64_t lines = 0;
};

// Splits a section into chunks of whole runs, each of about 1024 value lines or, in a section
// of many fields, of about 16384 fields in all: enough to keep a thread busy between two
// hand-overs, few enough to keep the buffers small.
std::vector<LineChunk> SplitIntoChunks(const AdisFile& file, const Section& section);

// Splits the value lines of all sections, in file order, into chunks of whole runs of
// AdisFile::runs, each of about 1024 value lines or about `fieldsPerChunk` fields in all.
std::vector<LineChunk> SplitFileIntoChunks(const AdisFile& file, std::uint64_t fieldsPerChunk);

// Where the bytes of a chunk go while it is formatted.
class ChunkOutput {
  public:
    using Sink = std::function<void(std::string_view bytes)>;
    ChunkOutput(std::string& bytes, const Sink* flushTo) : bytes_(bytes), flushTo_(flushTo) {}

    std::string& Bytes() { return bytes_; }

    // A point at which the bytes so far may be written. On one thread, many bytes are handed to
    // the sink here already, so that a chunk of very wide lines needs no large buffer.
    void Boundary() {
        if (flushTo_ != nullptr && bytes_.size() >= kFlushAt) {
            (*flushTo_)(bytes_);
            bytes_.clear();
        }
    }

  private:
    static constexpr std::size_t kFlushAt = 1u << 20;
    std::string& bytes_;
    const Sink* flushTo_;
};

class ChunkPipeline {
  public:
    // `format(chunk, thread, out)` appends the bytes of chunk `chunk` to `out`; `thread` is 0 on
    // the calling thread and 1 .. Threads() - 1 on the helpers, each index on one thread at a
    // time, so that each thread can keep scratch space of its own. It must only read shared data.
    using Format = std::function<void(std::size_t chunk, int thread, ChunkOutput& out)>;
    // Receives the bytes of each chunk, in order, on the calling thread.
    using Sink = ChunkOutput::Sink;

    // `progress` (may be null) is told the value lines written, out of `totalLines`, after each
    // chunk, and may stop the pipeline with ConversionCancelled. `threads` is the most threads a
    // run uses, the calling thread included; 0 means WorkerCount().
    ChunkPipeline(ConversionProgress* progress, std::uint64_t totalLines, unsigned threads = 0);

    // The number of thread indices that `format` may be given: per-thread scratch is this many.
    unsigned Threads() const { return threads_; }

    // Formats the chunks and hands their bytes to `sink` in order. `together` allows the helper
    // threads (only for chunks of bounded size: their buffers are held until their turn). An
    // exception of `format` or `sink` ends the run, once every helper has stopped, and is
    // rethrown here.
    void Run(const std::vector<LineChunk>& chunks, const Format& format, const Sink& sink,
             bool together = true);

    // Chunks below this number of value lines in all stay on the calling thread.
    static constexpr std::uint64_t kParallelFrom = 4096;

    // For tests: called on the calling thread by each run that starts helper threads, with their
    // number, once they are started. Null (the default) calls nothing.
    using HelpersStarted = void (*)(unsigned helpers);
    static void SetHelpersStartedHook(HelpersStarted hook);

  private:
    void Done(std::uint64_t lines);
    void RunAlone(const std::vector<LineChunk>& chunks, const Format& format, const Sink& sink);
    void RunTogether(const std::vector<LineChunk>& chunks, const Format& format, const Sink& sink);

    ConversionProgress* progress_;
    std::uint64_t totalLines_;
    unsigned threads_;
    std::size_t largestChunk_ = 0;  // the most bytes of a chunk formatted together so far
    std::uint64_t linesDone_ = 0;
    std::string buffer_;
};

// Batches that the calling thread makes one after the other while it reads (it cannot list them
// in advance), formatted on a pool of threads and written in order on the calling thread. The
// caller fills the batch of slot NextSlot() in memory of its own (one per slot), then hands it
// over with Submit(). At most Slots() batches are under way, twice as many as the helpers that
// format them. One batch alone starts no thread: it is formatted on the calling thread.
class ChunkStream {
  public:
    // `format(slot, thread, out)` appends the bytes of the batch in `slot` to `out`, on thread
    // index `thread` (0 on the calling thread, 1 .. threads - 1 on the helpers); it must only
    // read shared data and that slot's batch.
    using Format = std::function<void(std::size_t slot, int thread, std::string& out)>;
    using Sink = ChunkOutput::Sink;

    // `threads` as for ChunkPipeline (0: WorkerCount()).
    ChunkStream(unsigned threads, Format format, Sink sink);
    // Stops and joins the helpers; batches not yet written are dropped.
    ~ChunkStream();
    ChunkStream(const ChunkStream&) = delete;
    ChunkStream& operator=(const ChunkStream&) = delete;

    std::size_t Slots() const { return slots_.size(); }
    // The number of thread indices that `format` may be given.
    unsigned Threads() const { return threads_; }

    // The slot for the next batch, once the batch that held it before is written; writes the
    // batches that are done meanwhile. Rethrows a failure of `format` or `sink`.
    std::size_t NextSlot();
    // The batch in the slot that NextSlot() gave is complete.
    void Submit();
    // Writes every batch submitted; rethrows a failure of `format` or `sink`.
    void Drain();

  private:
    struct Slot {
        std::string bytes;
        bool done = false;
    };
    void StartHelpers();
    void Help(int thread);
    // Writes the batches that are done, in order; with `wait`, waits until `until` are written.
    void WriteDone(std::unique_lock<std::mutex>& lock, std::size_t until);
    void FormatOnCaller(std::size_t batch);

    unsigned threads_;
    Format format_;
    Sink sink_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t submitted_ = 0;  // batches handed over
    std::size_t taken_ = 0;      // batches that a thread has begun to format
    std::size_t written_ = 0;    // batches handed to the sink
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> helpers_;
    bool helpersStarted_ = false;
};

}  // namespace hofblick
