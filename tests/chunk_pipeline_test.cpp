// The pool that formats a report's chunks: its size, the order of what it writes, the threads it
// starts, the buffers it holds, and how a failure or a stop ends it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/worker_count.h"
#include "report/chunk_pipeline.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Chunks with recognisable bytes are pushed through `ChunkPipeline` and `ChunkStream`, and what
// arrives is compared with the same bytes built in a plain loop. The format callback runs on
// several threads and watches thread indices and the number of chunks under way, while the sink
// callback collects the bytes in order. A hook adds up the helper threads in shared counters,
// which have to be cleared before each measured run. The last parts compare whole reports made on
// different numbers of threads and feed batches to a stream one at a time.
unsigned Cores() {
    return ProcessorsAvailable();
}

TEST(ChunkPipeline, WorkerCountIsThePositiveNumberGivenElseTheCores) {
    struct Case {
        const char* value;  // null: unset
        unsigned expected;  // 0: the cores
    };
    // Only a plain positive number counts: a sign, a leading blank, trailing letters or a value
    // too large for 64 bits falls back to the cores, as an unset or empty variable does.
    const Case cases[] = {
        {nullptr, 0}, {"1", 1}, {"3", 3}, {"64", 64}, {"0", 0},  {"-2", 0},
        {"", 0},      {"zwei", 0}, {"4x", 0}, {" 4", 0}, {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        if (c.value == nullptr) {
            UnsetEnvironment("HOFBLICK_THREADS");
        } else {
            SetEnvironment("HOFBLICK_THREADS", c.value);
        }
        EXPECT_EQ(WorkerCount(), c.expected == 0 ? Cores() : c.expected);
        // Without a third argument the pipeline takes its size from `WorkerCount()`, so it follows
        // the environment variable.
        EXPECT_EQ(ChunkPipeline(nullptr, 0).Threads(), WorkerCount());
    }
    UnsetEnvironment("HOFBLICK_THREADS");
    // A count given explicitly is used as it is.
    EXPECT_EQ(ChunkPipeline(nullptr, 0, 5).Threads(), 5u);
}

// The helper threads that runs started, as the pipeline's hook is told.
std::atomic<unsigned> hookCalls{0};
std::atomic<unsigned> helpersStarted{0};

// Called once per run with the number of helpers: a run on 8 threads that starts 7 adds 1 to the
// calls and 7 to the helpers.
void CountHelpers(unsigned helpers) {
    hookCalls += 1;
    helpersStarted += helpers;
}

class ChunkPipelineRun : public ::testing::Test {
  protected:
    // This happens once per test, not once per table row, so tests that loop over cases clear the
    // counters themselves.
    void SetUp() override {
        hookCalls = 0;
        helpersStarted = 0;
        ChunkPipeline::SetHelpersStartedHook(&CountHelpers);
    }
    // The hook is removed so that later tests do not count into these globals.
    void TearDown() override { ChunkPipeline::SetHelpersStartedHook(nullptr); }
};

std::vector<LineChunk> Chunks(std::size_t count, std::uint64_t linesEach) {
    std::vector<LineChunk> chunks;
    for (std::size_t i = 0; i < count; ++i) {
        // The third value is the number of lines in all chunks before this one: with 2048 lines
        // each, chunk 2 is {2, 3, 4096, 2048}.
        chunks.push_back({i, i + 1, i * linesEach, linesEach});
    }
    return chunks;
}

// The number makes a lost, doubled or misplaced chunk visible, and the length varies so that
// chunks differ in size: chunk 9 carries 9 % 7 * 100 = 200 times "x", chunk 7 none.
std::string BytesOf(std::size_t chunk) {
    return "<" + std::to_string(chunk) + ":" + std::string(chunk % 7 * 100, 'x') + ">";
}

// Checks what a run's `format` is called with: thread indices within the pool, each on one
// thread at a time, and no chunk taken before the chunk 2 × threads before it is written.
class FormatChecks {
  public:
    explicit FormatChecks(unsigned threads) : threads_(threads), busy_(threads) {
        for (std::atomic<int>& b : busy_) b = 0;
    }

    // Runs on several threads at once, so what it shares with the sink is atomic. A failed ASSERT
    // leaves only this function, before a bad index could reach `busy_`.
    void Format(std::size_t chunk, int thread, ChunkOutput& out) {
        ASSERT_GE(thread, 0);
        ASSERT_LT(static_cast<unsigned>(thread), threads_);
        // `exchange` returns the old flag: a 1 means that another call with the same index has not
        // finished yet.
        EXPECT_EQ(busy_[static_cast<std::size_t>(thread)].exchange(1), 0)
            << "thread index " << thread << " on two threads at once";
        // With 8 threads and 10 chunks written, chunk 25 may be formatted but chunk 26 may not.
        // `written` can only grow meanwhile, which never makes the check stricter.
        EXPECT_LT(chunk, written + 2 * threads_) << "more buffers in flight than allowed";
        if (thread != 0) onHelpers += 1;
        out.Bytes() += BytesOf(chunk);
        busy_[static_cast<std::size_t>(thread)] = 0;
    }

    // Appends to a plain string without a lock, so the pipeline has to call the sink for one chunk
    // at a time.
    void Sink(std::string_view bytes) {
        got.append(bytes);
        written += 1;
    }

    std::string got;
    // Counted by the sink and read by `Format` on other threads.
    std::atomic<std::size_t> written{0};
    // Chunks formatted under an index other than 0, the index expected when a run has no helpers.
    std::atomic<std::size_t> onHelpers{0};

  private:
    unsigned threads_;
    std::vector<std::atomic<int>> busy_;
};

TEST_F(ChunkPipelineRun, ChunksAreWrittenInOrderOnAsManyThreadsAsThePoolHas) {
    struct Case {
        unsigned threads;
        std::size_t chunks;
        std::uint64_t linesEach;
        bool together;
        unsigned helpers;  // started by the run
    };
    // A shared run starts min(threads, chunks) - 1 helpers, because the calling thread formats
    // too: 8 threads and 3 chunks give 2. The row of 30 chunks has only 3000 lines in all and gets
    // none, while 2 chunks of 2048 lines, 4096 in all, are shared.
    const Case cases[] = {
        {1, 50, 2048, true, 0},  {2, 50, 2048, true, 1},   {3, 50, 2048, true, 2},
        {8, 50, 2048, true, 7},  {8, 3, 2048, true, 2},    // no more helpers than chunks left
        {8, 2, 2048, true, 1},   {8, 1, 5000, true, 0},    // one chunk: nothing to share
        {8, 30, 100, true, 0},   // fewer lines than kParallelFrom: the calling thread alone
        {8, 50, 2048, false, 0}, // not together: buffers of unbounded size stay on one thread
        {16, 400, 2048, true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.chunks) +
                     " chunks of " + std::to_string(c.linesEach) + " lines");
        hookCalls = 0;
        helpersStarted = 0;
        const std::vector<LineChunk> chunks = Chunks(c.chunks, c.linesEach);
        FormatChecks checks(c.threads);
        ChunkPipeline pipeline(nullptr, 0, c.threads);
        pipeline.Run(
            chunks,
            [&](std::size_t chunk, int thread, ChunkOutput& out) {
                checks.Format(chunk, thread, out);
            },
            [&](std::string_view bytes) { checks.Sink(bytes); }, c.together);
        std::string expected;
        for (std::size_t i = 0; i < c.chunks; ++i) expected += BytesOf(i);
        EXPECT_EQ(checks.got, expected);
        EXPECT_EQ(checks.written.load(), c.chunks);
        EXPECT_EQ(helpersStarted.load(), c.helpers);
        // The hook reports all helpers of a run in one call and is not called at all when there
        // are none.
        EXPECT_EQ(hookCalls.load(), c.helpers > 0 ? 1u : 0u) << "no thread for a small run";
        if (c.helpers == 0) {
            EXPECT_EQ(checks.onHelpers.load(), 0u);
        }
    }
}

// Stops once `after` chunks are written.
class StopAfter final : public ConversionProgress {
  public:
    // The limit is counted in lines, the unit in which `Advance` reports, so callers multiply
    // chunks by lines per chunk.
    explicit StopAfter(std::uint64_t lines) : lines_(lines) {}
    void Advance(Phase phase, std::uint64_t done, std::uint64_t total) override {
        EXPECT_EQ(phase, Phase::Writing);
        EXPECT_GE(done, done_) << "progress never goes back";
        EXPECT_LE(done, total);
        done_ = done;
    }
    // Stays true once the limit is reached, since `done_` is expected never to fall.
    bool StopRequested() override { return done_ >= lines_; }

  private:
    std::uint64_t lines_;
    std::uint64_t done_ = 0;
};

TEST_F(ChunkPipelineRun, AFailureOrAStopOnAnyThreadEndsTheRunAfterTheChunksBeforeIt) {
    struct Case {
        unsigned threads;
        std::size_t failing;  // the chunk whose formatting or writing fails, or after which to stop
        enum { Format, Sink, Stop } how;
    };
    const Case cases[] = {
        {2, 0, Case::Format},  {3, 1, Case::Format}, {8, 17, Case::Format}, {8, 99, Case::Format},
        {16, 40, Case::Format}, {8, 0, Case::Sink},   {8, 33, Case::Sink},   {2, 5, Case::Stop},
        {8, 0, Case::Stop},    {8, 60, Case::Stop},  {16, 98, Case::Stop},
    };
    constexpr std::size_t kChunks = 100;
    constexpr std::uint64_t kLines = 2048;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, chunk " + std::to_string(c.failing) +
                     (c.how == Case::Format ? " fails to format"
                      : c.how == Case::Sink ? " fails to write"
                                            : " stops"));
        const std::vector<LineChunk> chunks = Chunks(kChunks, kLines);
        FormatChecks checks(c.threads);
        // To stop after chunk 5 the limit is 6 * 2048 = 12288 lines. In the other cases it is
        // 204801, one more than the 204800 lines of the run, so no stop is ever asked for.
        StopAfter stop(c.how == Case::Stop ? (c.failing + 1) * kLines : kChunks * kLines + 1);
        ChunkPipeline pipeline(&stop, kChunks * kLines, c.threads);
        std::atomic<bool> returned{false};
        std::atomic<unsigned> formattedAfterReturn{0};
        const auto run = [&] {
            pipeline.Run(
                chunks,
                [&](std::size_t chunk, int thread, ChunkOutput& out) {
                    // Counts chunks taken up after `Run` has ended, which would mean that a helper
                    // outlived it.
                    if (returned) formattedAfterReturn += 1;
                    if (c.how == Case::Format && chunk == c.failing) {
                        throw std::runtime_error("chunk " + std::to_string(chunk));
                    }
                    checks.Format(chunk, thread, out);
                },
                [&](std::string_view bytes) {
                    // Chunks arrive in order, so the number already written is also the index of
                    // the chunk being written now.
                    if (c.how == Case::Sink && checks.written == c.failing) {
                        throw std::runtime_error("chunk " + std::to_string(c.failing));
                    }
                    checks.Sink(bytes);
                });
        };
        if (c.how == Case::Stop) {
            EXPECT_THROW(run(), ConversionCancelled);
        } else {
            try {
                run();
                ADD_FAILURE() << "the run ended without the failure";
            } catch (const std::runtime_error& failure) {
                // The message shows that the exception reaching the caller is the one thrown for
                // this chunk, even when it was thrown on a helper thread.
                EXPECT_EQ(std::string(failure.what()), "chunk " + std::to_string(c.failing));
            }
        }
        returned = true;
        // Helpers are expected even when chunk 0 fails: the failure does not keep the run from
        // starting them.
        EXPECT_EQ(helpersStarted.load() > 0, c.threads > 1);
        // A chunk that fails to format may end the run before the chunks in front of it are
        // written; the ones that are, are written in order.
        const std::size_t writtenChunks = c.how == Case::Stop   ? c.failing + 1
                                          : c.how == Case::Sink ? c.failing
                                                                : checks.written.load();
        // This only restricts the format case, where chunk 17 failing allows 0 to 17 chunks
        // written. A stop or a failing sink has an exact count, which the comparison of the bytes
        // below checks.
        EXPECT_LE(writtenChunks, c.how == Case::Stop ? c.failing + 1 : c.failing);
        std::string expected;
        for (std::size_t i = 0; i < writtenChunks; ++i) expected += BytesOf(i);
        EXPECT_EQ(checks.got, expected) << "only chunks before it are written, in order";
        // The lambdas given to `Run` live only for that call, so a helper still formatting
        // afterwards would use destroyed objects.
        EXPECT_EQ(formattedAfterReturn.load(), 0u) << "every helper has stopped";
        // Cleared for the next row; the first row relies on `SetUp`.
        hookCalls = 0;
        helpersStarted = 0;
    }
}

// Two sections of many value lines whose widths vary (so that the text report measures its
// columns), in UTF-8 with characters beyond Windows-1252, and a small one between them; among
// them a comment, and a line of no known kind longer than a batch of the JSON writer.
AdisFile LargeSectionsFile() {
    std::vector<std::string> lines = {"DN0001230000001108000000222080800003080"};
    for (int i = 0; i < 9000; ++i) {
        const std::string name = i % 13 == 0 ? "Bärbel ł" : std::string(i % 9, 'k');
        std::string number = std::to_string(i % 1000) + "," + std::to_string(i % 10);
        // Each value is padded or cut to 8 bytes, so the line keeps its fixed width. For i = 1234
        // the three values are "74", "k" and "234,4", each followed by blanks, and the line has 32
        // bytes.
        lines.push_back("VN000123" + std::to_string(10 + i % 90) + std::string(6, ' ') +
                        (name + std::string(8, ' ')).substr(0, 8) +
                        (number + std::string(8, ' ')).substr(0, 8));
    }
    lines.push_back("DN0005000080000108");
    lines.push_back("VN00050020240131");
    lines.push_back("CN000500 Bemerkung");
    lines.push_back("Q" + std::string(100000, 'q'));
    lines.push_back("DN1234560080000208000800003080");
    for (int i = 0; i < 7000; ++i) {
        // Runs of 9 and 10 letters are cut to 8, and the number has 8 digits for every i, so each
        // line is 24 bytes long.
        lines.push_back("VN123456" + (std::string(i % 11, 'z') + std::string(8, ' ')).substr(0, 8) +
                        std::to_string(10000000 + i));
    }
    return AdisOfLines(lines, true);
}

TEST_F(ChunkPipelineRun, ReportsOfLargeSectionsAreTheSameOnAnyNumberOfThreads) {
    const ElementDictionary dictionary =
        Dictionary({"000123A  Beispiel", "000011A  Feld A", "000500A    Tiere  ",
                    "800001D   Geburtsdatum ", "800002A  Kuh", "800003N  Gewicht"});
    const AdisFile file = LargeSectionsFile();
    struct Writer {
        const char* name;
        void (*write)(const ReportInput&, const std::string&);
    };
    const Writer writers[] = {
        {"text", &WriteTextReport},
        {"compact HTML", &WriteCompactHtmlReport},
        {"HTML", &WriteHtmlReport},
        {"CSV", &WriteCsvReport},
        {"JSON", &WriteJsonReport},
    };
    TempDir dir;
    for (const Writer& w : writers) {
        std::string single;
        // One thread comes first because its bytes are the standard for the other counts.
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(std::string(w.name) + " on " + std::to_string(threads) + " threads");
            helpersStarted = 0;
            ReportInput input{file, dictionary, "gross.ads"};
            // The count is set on the input, so the result does not depend on the machine's cores.
            input.formatThreads = threads;
            w.write(input, dir.File("bericht"));
            const std::string bytes = ReadBytes(dir.File("bericht"));
            // Without this check, equal bytes would prove nothing if a writer had quietly stayed
            // on one thread.
            EXPECT_EQ(helpersStarted.load() > 0, threads > 1) << "shared out";
            if (threads == 1) {
                single = bytes;
            } else {
                // Compared as a bool so that a difference does not print two whole reports.
                EXPECT_TRUE(bytes == single) << "differs from one thread's";
            }
        }
    }
}

// Batches handed over one by one come out in order, formatted on as many threads as the stream
// has; one batch alone starts no thread; a failure of any batch ends the stream.
TEST_F(ChunkPipelineRun, AStreamOfBatchesIsWrittenInOrder) {
    struct Case {
        unsigned threads;
        std::size_t batches;
        std::size_t failing;  // the batch that fails to format, or SIZE_MAX
        unsigned helpers;
    };
    constexpr std::size_t kNone = SIZE_MAX;
    // Unlike a run over known chunks, a stream cannot tell how many batches will follow, so the
    // second batch brings all helpers: 8 threads and 2 batches give 7, not 1.
    const Case cases[] = {
        {1, 40, kNone, 0}, {2, 40, kNone, 1}, {3, 40, kNone, 2}, {8, 40, kNone, 7},
        {8, 1, kNone, 0},  {8, 0, kNone, 0},  {8, 2, kNone, 7},  {1, 40, 7, 0},
        {8, 40, 0, 7},     {8, 40, 23, 7},    {16, 200, 150, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.batches) +
                     " batches, failing " + std::to_string(c.failing));
        hookCalls = 0;
        helpersStarted = 0;
        // Filled by the submitting loop and read by the format callback, which is told only the
        // slot.
        std::vector<std::size_t> inSlot;  // the batch each slot holds
        std::vector<std::atomic<int>> busy(c.threads);
        std::string got;
        std::size_t written = 0;
        std::size_t formatted = 0;
        std::atomic<bool> failed{false};
        {
            // The callbacks refer to the variables above, so these are declared outside the block
            // and outlive the stream, which is destroyed before the results are checked.
            ChunkStream stream(
                c.threads,
                [&](std::size_t slot, int thread, std::string& out) {
                    ASSERT_LT(static_cast<unsigned>(thread), c.threads);
                    EXPECT_EQ(busy[static_cast<std::size_t>(thread)].exchange(1), 0);
                    const std::size_t batch = inSlot[slot];
                    if (batch == c.failing) {
                        // Freed before the throw, because the same thread index may format another
                        // batch and would otherwise look busy.
                        busy[static_cast<std::size_t>(thread)] = 0;
                        throw std::runtime_error("batch " + std::to_string(batch));
                    }
                    out += BytesOf(batch);
                    busy[static_cast<std::size_t>(thread)] = 0;
                },
                [&](std::string_view bytes) {
                    got.append(bytes);
                    ++written;
                });
            EXPECT_EQ(stream.Slots(), 2u * c.threads);
            // The size comes from the stream itself, so this waits until it is built; no batch has
            // been submitted yet, so no callback reads the vector.
            inSlot.assign(stream.Slots(), kNone);
            try {
                for (std::size_t b = 0; b < c.batches; ++b) {
                    // The order matters: take a slot, note its batch, then submit, since
                    // formatting may begin at once and looks the batch up.
                    const std::size_t slot = stream.NextSlot();
                    // With 16 slots, batch 16 gets one only after at least one batch has been
                    // written and its slot is free again.
                    EXPECT_LT(b, written + stream.Slots()) << "more batches under way than slots";
                    inSlot[slot] = b;
                    stream.Submit();
                    ++formatted;
                }
                // Writes out what is still under way. It stands inside the `try` because the
                // failure of a late batch may surface only here.
                stream.Drain();
            } catch (const std::runtime_error& failure) {
                failed = true;
                EXPECT_EQ(std::string(failure.what()), "batch " + std::to_string(c.failing));
            }
        }
        EXPECT_EQ(failed.load(), c.failing != kNone);
        EXPECT_EQ(helpersStarted.load(), c.helpers);
        if (c.failing == kNone) {
            EXPECT_EQ(written, c.batches);
        } else {
            // The failing batch and those after it must not be written; how many before it were
            // depends on timing.
            EXPECT_LE(written, c.failing);
        }
        std::string expected;
        for (std::size_t i = 0; i < written; ++i) expected += BytesOf(i);
        EXPECT_EQ(got, expected);
    }
}

}  // namespace

}  // namespace hofblick
