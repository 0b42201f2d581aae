// The zip archive of a workbook, deflated in blocks on a pool of threads: the blocks wait in
// archive order, and the calling thread writes each as soon as it and all before it are done.
#include "report/xlsx_zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hofblick::xlsx {

namespace {

std::atomic<ZipWriter::ThreadsStarted> threadsStartedHook{nullptr};

constexpr std::size_t kDictionary = 32768;
constexpr std::uint32_t kFull32 = 0xFFFFFFFF;
constexpr std::uint16_t kFull16 = 0xFFFF;
constexpr std::uint16_t kZip64Version = 45;
constexpr std::uint16_t kPlainVersion = 20;

void Put16(std::string& out, std::uint64_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint64_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}

void Put64(std::string& out, std::uint64_t value) {
    Put32(out, value & kFull32);
    Put32(out, value >> 32);
}

// A piece of a member's bytes, deflated on its own.
struct Block {
    std::shared_ptr<const std::string> input;
    std::shared_ptr<const std::string> before;  // the member's block before, for its dictionary
    bool last = false;
    const ZipMember* member = nullptr;
    // Set by the thread that deflates it, then `done`.
    std::string output;
    std::uint32_t crc = 0;
    bool text = false;  // zlib took the bytes for text
    std::exception_ptr failure;
    bool done = false;
};

// Deflates `block` as one piece of its member's deflate stream: ended by a sync flush, or for
// its member's last block, as the stream's end.
void Deflate(Block& block) {
    const std::string& input = *block.input;
    block.crc = static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(input.data()),
              static_cast<uInt>(input.size())));
    if (!block.member->deflated) {
        block.output = input;
        return;
    }
    z_stream stream{};
    if (deflateInit2(&stream, block.member->level, Z_DEFLATED, -MAX_WBITS,
                     block.member->memoryLevel, block.member->strategy) != Z_OK) {
        throw std::bad_alloc();
    }
    struct End {
        z_stream* stream;
        ~End() { deflateEnd(stream); }
    } end{&stream};
    if (block.before != nullptr) {
        const std::string& before = *block.before;
        const std::size_t take = std::min(before.size(), kDictionary);
        if (deflateSetDictionary(&stream,
                                 reinterpret_cast<const Bytef*>(before.data() + before.size() - take),
                                 static_cast<uInt>(take)) != Z_OK) {
            throw std::runtime_error("deflateSetDictionary");
        }
    }
    // Room for all of it at once; a sync flush adds at most a few bytes to the bound.
    block.output.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    std::size_t made = 0;
    const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        if (made == block.output.size()) block.output.resize(block.output.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(block.output.data() + made);
        stream.avail_out = static_cast<uInt>(block.output.size() - made);
        const int status = deflate(&stream, flush);
        made = block.output.size() - stream.avail_out;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK && status != Z_BUF_ERROR) throw std::runtime_error("deflate");
        if (!block.last && stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    block.output.resize(made);
    block.text = stream.data_type == Z_TEXT;
}

// A member with what is known of it once written.
struct WrittenMember {
    ZipMember member;
    std::uint64_t localHeader = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool first = true;  // no block of it written yet
    bool text = false;
};

// What waits to be written, in archive order.
struct Pending {
    enum class Kind { Begin, Data, End } kind;
    std::size_t member = 0;
    std::shared_ptr<Block> block;
};

}  // namespace

struct ZipWriter::State {
    ArchiveSink sink;
    ZipWriterOptions options;

    // The pool: blocks to deflate, taken by the first thread free.
    std::mutex mutex;
    std::condition_variable work;  // a block queued, or the threads to stop
    std::condition_variable done;  // a block deflated
    std::deque<std::shared_ptr<Block>> queued;
    bool stopping = false;
    std::vector<std::thread> threads;

    // The calling thread's side.
    std::deque<Pending> pending;
    std::vector<std::unique_ptr<WrittenMember>> members;
    bool open = false;
    std::shared_ptr<std::string> filling;  // the open member's bytes not yet in a block
    std::shared_ptr<const std::string> lastBlock;
    std::size_t blocksInFlight = 0;
    std::uint64_t position = 0;
    bool failed = false;

    bool Wide(std::uint64_t value) const { return value >= options.wideFrom; }

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stopping || !queued.empty(); });
            if (queued.empty()) return;
            std::shared_ptr<Block> block = std::move(queued.front());
            queued.pop_front();
            lock.unlock();
            try {
                Deflate(*block);
            } catch (...) {
                block->failure = std::current_exception();
            }
            lock.lock();
            block->done = true;
            done.notify_all();
        }
    }

    void CheckUsable() const {
        if (failed) throw std::logic_error("zip archive written after a failure");
    }

    // Hands the bytes gathered so far to the pool as a block of the open member.
    void QueueBlock(bool last) {
        auto block = std::make_shared<Block>();
        block->input = std::move(filling);
        block->before = lastBlock;
        block->last = last;
        block->member = &members.back()->member;
        lastBlock = last ? nullptr : block->input;
        filling = std::make_shared<std::string>();
        pending.push_back({Pending::Kind::Data, members.size() - 1, block});
        ++blocksInFlight;
        if (threads.empty()) {
            Deflate(*block);
            block->done = true;
        } else {
            const std::lock_guard lock(mutex);
            queued.push_back(block);
            work.notify_one();
        }
        WriteReady(false);
        // The blocks held in memory stay a few per thread.
        while (blocksInFlight > 2 * threads.size() + 2) WriteReady(true);
    }

    // Writes what waits at the head of the archive as far as it is ready; with `wait`, first
    // waits for the head block to be deflated.
    void WriteReady(bool wait) {
        while (!pending.empty()) {
            Pending& head = pending.front();
            WrittenMember& written = *members[head.member];
            if (head.kind == Pending::Kind::Begin) {
                written.localHeader = position;
                position += LocalHeader(written).size();
            } else if (head.kind == Pending::Kind::Data) {
                Block& block = *head.block;
                if (!threads.empty()) {
                    // `done` and the block's results are the deflating thread's until it is set.
                    std::unique_lock lock(mutex);
                    if (!block.done) {
                        if (!wait) return;
                        done.wait(lock, [&block] { return block.done; });
                    }
                }
                wait = false;
                if (block.failure) std::rethrow_exception(block.failure);
                sink(position, block.output);
                position += block.output.size();
                written.packedSize += block.output.size();
                written.crc = static_cast<std::uint32_t>(
                    crc32_combine(written.crc, block.crc, static_cast<z_off_t>(block.input->size())));
                written.size += block.input->size();
                // The zip library marks a member as text when zlib takes its bytes for text,
                // which zlib decides at the first block it emits.
                if (written.first) written.text = block.text;
                written.first = false;
                --blocksInFlight;
            } else {
                if (!written.member.zip64 &&
                    (written.size >= kFull32 || written.packedSize >= kFull32)) {
                    throw std::length_error("zip member beyond 4 GiB without ZIP64");
                }
                sink(written.localHeader, LocalHeader(written));
            }
            pending.pop_front();
        }
    }

    // The local header, of the same length before and after the member's data is known. As the
    // zip library writes it: with ZIP64 room, the sizes are in its ZIP64 field where they do not
    // fit 32 bits, else in the plain fields, the ZIP64 field left at zero.
    std::string LocalHeader(const WrittenMember& written) const {
        const ZipMember& m = written.member;
        const bool wide = m.zip64 && (Wide(written.size) || Wide(written.packedSize));
        std::string out;
        Put32(out, 0x04034b50);
        Put16(out, m.zip64 ? kZip64Version : kPlainVersion);
        Put16(out, m.flags);
        Put16(out, m.deflated ? Z_DEFLATED : 0);
        Put32(out, m.dosTime);
        Put32(out, written.crc);
        Put32(out, wide ? kFull32 : written.packedSize);
        Put32(out, wide ? kFull32 : written.size);
        Put16(out, m.name.size());
        Put16(out, m.localExtra.size() + (m.zip64 ? 20 : 0));
        out += m.name;
        out += m.localExtra;
        if (m.zip64) {
            Put16(out, 1);
            Put16(out, 16);
            Put64(out, wide ? written.size : 0);
            Put64(out, wide ? written.packedSize : 0);
        }
        return out;
    }

    std::string DirectoryEntry(const WrittenMember& written) const {
        const ZipMember& m = written.member;
        std::string wide;
        for (const std::uint64_t value : {written.size, written.packedSize, written.localHeader}) {
            if (Wide(value)) Put64(wide, value);
        }
        std::string extra = m.centralExtra;
        if (!wide.empty()) {
            Put16(extra, 1);
            Put16(extra, wide.size());
            extra += wide;
        }
        const auto narrow = [this](std::uint64_t value) { return Wide(value) ? kFull32 : value; };
        std::string out;
        Put32(out, 0x02014b50);
        Put16(out, m.versionMadeBy);
        Put16(out, wide.empty() ? kPlainVersion : kZip64Version);
        Put16(out, m.flags);
        Put16(out, m.deflated ? Z_DEFLATED : 0);
        Put32(out, m.dosTime);
        Put32(out, written.crc);
        Put32(out, narrow(written.packedSize));
        Put32(out, narrow(written.size));
        Put16(out, m.name.size());
        Put16(out, extra.size());
        Put16(out, m.comment.size());
        Put16(out, 0);  // its disk
        Put16(out, written.text ? 1 : m.internalAttributes);
        Put32(out, m.externalAttributes);
        Put32(out, narrow(written.localHeader));
        out += m.name;
        out += extra;
        out += m.comment;
        return out;
    }
};

ZipWriter::ZipWriter(ArchiveSink sink, const ZipWriterOptions& options)
    : state_(std::make_unique<State>()) {
    state_->sink = std::move(sink);
    state_->options = options;
    state_->options.blockBytes = std::max<std::size_t>(options.blockBytes, 1);
    state_->filling = std::make_shared<std::string>();
    try {
        for (unsigned i = 0; i < options.threads; ++i) {
            state_->threads.emplace_back([state = state_.get()] { state->Work(); });
        }
    } catch (...) {
        // Fewer threads than asked for deflate all the same; none, and the caller does.
    }
    if (const ThreadsStarted hook = threadsStartedHook.load(std::memory_order_acquire);
        hook != nullptr && !state_->threads.empty()) {
        hook(static_cast<unsigned>(state_->threads.size()));
    }
}

void ZipWriter::SetThreadsStartedHook(ThreadsStarted hook) {
    threadsStartedHook.store(hook, std::memory_order_release);
}

ZipWriter::~ZipWriter() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->queued.clear();
    }
    state_->work.notify_all();
    for (std::thread& thread : state_->threads) thread.join();
}

void ZipWriter::BeginMember(ZipMember member) {
    if (state_->open) EndMember();
    State& s = *state_;
    s.CheckUsable();
    for (const std::size_t length : {member.name.size(), member.localExtra.size() + 20,
                                     member.centralExtra.size() + 28, member.comment.size()}) {
        if (length > kFull16) throw std::length_error("zip member name or field too long");
    }
    auto written = std::make_unique<WrittenMember>();
    written->member = std::move(member);
    written->crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    s.members.push_back(std::move(written));
    s.pending.push_back({Pending::Kind::Begin, s.members.size() - 1, nullptr});
    s.open = true;
    s.lastBlock = nullptr;
    s.filling->clear();
}

void ZipWriter::Write(std::string_view bytes) {
    State& s = *state_;
    s.CheckUsable();
    if (!s.open) throw std::logic_error("zip data without a member");
    try {
        while (!bytes.empty()) {
            const std::size_t room = s.options.blockBytes - s.filling->size();
            const std::size_t take = std::min(room, bytes.size());
            s.filling->append(bytes.data(), take);
            bytes.remove_prefix(take);
            if (s.filling->size() == s.options.blockBytes) s.QueueBlock(false);
        }
    } catch (...) {
        s.failed = true;
        throw;
    }
}

void ZipWriter::EndMember() {
    State& s = *state_;
    s.CheckUsable();
    if (!s.open) return;
    try {
        s.open = false;
        s.QueueBlock(true);
        s.pending.push_back({Pending::Kind::End, s.members.size() - 1, nullptr});
        s.WriteReady(false);
    } catch (...) {
        s.failed = true;
        throw;
    }
}

bool ZipWriter::MemberOpen() const {
    return state_->open;
}

void ZipWriter::Finish(std::string_view comment) {
    State& s = *state_;
    EndMember();
    try {
        if (comment.size() > kFull16) throw std::length_error("zip comment too long");
        while (!s.pending.empty()) s.WriteReady(true);
        const std::uint64_t directoryAt = s.position;
        std::string directory;
        for (const auto& written : s.members) directory += s.DirectoryEntry(*written);
        const std::uint64_t entries = s.members.size();
        const std::uint64_t directorySize = directory.size();
        const bool wideEntries = entries >= std::min<std::uint64_t>(kFull16, s.options.wideFrom);
        std::string end;
        if (wideEntries || s.Wide(directorySize) || s.Wide(directoryAt)) {
            const std::uint64_t recordAt = directoryAt + directorySize;
            Put32(end, 0x06064b50);
            Put64(end, 44);  // the size of the record after this field
            Put16(end, kZip64Version);
            Put16(end, kZip64Version);
            Put32(end, 0);  // this disk, and the directory's
            Put32(end, 0);
            Put64(end, entries);
            Put64(end, entries);
            Put64(end, directorySize);
            Put64(end, directoryAt);
            Put32(end, 0x07064b50);  // the locator of the record
            Put32(end, 0);
            Put64(end, recordAt);
            Put32(end, 1);
        }
        Put32(end, 0x06054b50);
        Put16(end, 0);
        Put16(end, 0);
        Put16(end, wideEntries ? kFull16 : entries);
        Put16(end, wideEntries ? kFull16 : entries);
        Put32(end, s.Wide(directorySize) ? kFull32 : directorySize);
        Put32(end, s.Wide(directoryAt) ? kFull32 : directoryAt);
        Put16(end, comment.size());
        end += comment;
        directory += end;
        s.sink(directoryAt, directory);
        s.position += directory.size();
        s.failed = true;  // finished: nothing more goes in
    } catch (...) {
        s.failed = true;
        throw;
    }
}

}  // namespace hofblick::xlsx
