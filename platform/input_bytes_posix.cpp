// Input files on POSIX systems: mmap, or read() whole; and the guard against a mapped file that
// shrinks while it is read.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "base/error.h"
#include "base/text.h"
#include "platform/input_bytes.h"
#include "platform/posix_support.h"
#include "platform/system_errors.h"

namespace hofblick {

namespace {

// The mapped ranges that the SIGBUS handler may repair. A slot is free while `end` is 0. The
// handler reads the slots without a lock, so they are plain atomics.
struct GuardSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> damaged{false};
};
constexpr int kGuardSlots = 32;
GuardSlot guardSlots[kGuardSlots];
std::mutex guardMutex;  // taken to claim or free a slot, never in the handler
struct sigaction previousBusAction;
bool handlerInstalled = false;

// A fault in a guarded range means the file has shrunk under the mapping: the rest of the range
// becomes anonymous zero pages, the slot is marked damaged, and the faulting read is retried.
// Any other fault is handed to the handler that was there before.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& slot : guardSlots) {
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (end == 0 || address < begin || address >= end) continue;
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t from = address & ~(page - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        slot.damaged.store(true, std::memory_order_release);
        return;
    }
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        if (previousBusAction.sa_sigaction != nullptr) {
            previousBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    // The default action: end the process with the signal.
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

int ClaimGuardSlot(const void* data, std::size_t size) {
    const std::lock_guard<std::mutex> lock(guardMutex);
    if (!handlerInstalled) {
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (::sigaction(SIGBUS, &action, &previousBusAction) != 0) return -1;
        handlerInstalled = true;
    }
    for (int i = 0; i < kGuardSlots; ++i) {
        if (guardSlots[i].end.load() != 0) continue;
        guardSlots[i].damaged.store(false);
        guardSlots[i].begin.store(reinterpret_cast<std::uintptr_t>(data));
        guardSlots[i].end.store(reinterpret_cast<std::uintptr_t>(data) + size,
                                std::memory_order_release);
        return i;
    }
    return -1;
}

void FreeGuardSlot(int slot) {
    const std::lock_guard<std::mutex> lock(guardMutex);
    guardSlots[slot].end.store(0, std::memory_order_release);
    guardSlots[slot].begin.store(0);
}

[[noreturn]] void ThrowUnreadable(std::string_view noun, const std::string& path, int err) {
    throw ConversionError(ErrorCode::FileNotReadable,
                          std::string(noun) + " \"" + NameInMessage(path) +
                              "\" kann nicht gelesen werden. " + GermanSystemReason(err));
}

[[noreturn]] void ThrowReadError(const std::string& path, int err) {
    ThrowUnreadable("Die Datei", path, err);
}

void ReadAll(int fd, const std::string& path, std::string& bytes) {
    constexpr std::size_t kBlock = 1 << 20;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kBlock);
        const ssize_t n = ::read(fd, bytes.data() + used, kBlock);
        if (n < 0) {
            bytes.resize(used);
            if (errno == EINTR) continue;
            ThrowReadError(path, errno);
        }
        bytes.resize(used + static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    bytes.shrink_to_fit();
}

}  // namespace

std::shared_ptr<const InputBytes> InputBytes::OpenAs(const std::string& path,
                                                     std::optional<std::string_view> noun) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (!noun) return nullptr;
        ThrowUnreadable(*noun, path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) ThrowReadError(path, errno);
    std::shared_ptr<InputBytes> input(new InputBytes());
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (map != MAP_FAILED) {
            ::madvise(map, size, MADV_WILLNEED);
            input->data_ = static_cast<const char*>(map);
            input->size_ = size;
            input->guardSlot_ = ClaimGuardSlot(map, size);
            if (input->guardSlot_ < 0) {
                // Without a guard a shrinking file could end the program: read it instead.
                ::munmap(map, size);
                input->data_ = nullptr;
                input->size_ = 0;
            } else {
                input->mapped_ = true;
                return input;
            }
        }
    }
    ReadAll(fd.get(), path, input->owned_);
    input->data_ = input->owned_.data();
    input->size_ = input->owned_.size();
    return input;
}

InputBytes::~InputBytes() {
    if (mapped_) {
        FreeGuardSlot(guardSlot_);
        ::munmap(const_cast<char*>(data_), size_);
    }
}

void InputBytes::Release(std::size_t begin, std::size_t end) const {
    if (!mapped_) return;
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    end = std::min(end, size_);
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = end == size_ ? end : end / page * page;
    // The mapping is private and never written: dropped pages are the file's pages again.
    if (first < last) ::madvise(const_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

bool InputBytes::Damaged() const {
    return guardSlot_ >= 0 && guardSlots[guardSlot_].damaged.load(std::memory_order_acquire);
}

}  // namespace hofblick
