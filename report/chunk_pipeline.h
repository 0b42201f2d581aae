// Formatting a report in pieces on a pool of threads, written in order.
//
// A writer splits the value lines of a section into chunks of whole runs. Chunks are formatted
// into buffers of their own, by the calling thread and the pool's helper threads at once, and
// each finished buffer goes to the sink in chunk order on the calling thread. At most twice as
// many buffers as threads are held at a time, so memory does not grow with the file. Small
// sections are formatted on the calling thread alone: no thread is started for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// Splits a section into chunks of whole runs, each of about 2048 value lines or, in a section
// of many fields, of about 65536 fields in all: enough to keep a thread busy between two
// hand-overs, few enough to keep the buffers small.
std::vector<LineChunk> SplitIntoChunks(const AdisFile& file, const Section& section);

// Splits the value lines of all sections, in file order, into chunks of whole runs of
// AdisFile::runs, each of about 2048 value lines or about `fieldsPerChunk` fields in all.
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
    std::uint64_t linesDone_ = 0;
    std::string buffer_;
};

}  // namespace hofblick
