// Memory whose last readable byte is followed by an inaccessible page, so that a fuzz target's
// read beyond its input faults at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hofblick {

class GuardedBuffer {
  public:
    explicit GuardedBuffer(std::size_t capacity) {
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        size_ = (capacity + page_ - 1) / page_ * page_;
        void* p = ::mmap(nullptr, size_ + page_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        base_ = static_cast<char*>(p);
        if (::mprotect(base_ + size_, page_, PROT_NONE) != 0) std::abort();
    }

    std::size_t capacity() const { return size_; }

    // The bytes copied to the end of the readable part.
    std::string_view Place(std::string_view bytes) {
        if (bytes.size() > size_) std::abort();
        char* at = base_ + size_ - bytes.size();
        if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
        return {at, bytes.size()};
    }

  private:
    char* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t page_ = 0;
};

}  // namespace hofblick
