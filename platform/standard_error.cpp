// StandardErrorSilenced: the count of those who silence standard error at the same time.
#include <cstdio>
#include <mutex>

#include "platform/process.h"
#include "platform/standard_error.h"

namespace hofblick {

namespace {

// Standard error belongs to the whole process: those silencing it at the same time share one
// redirection, made by the first and undone by the last.
struct Silencing {
    std::mutex mutex;
    int count = 0;
    int saved = -1;  // standard error's descriptor as it was, or -1
};

Silencing& StandardErrorSilencing() {
    static Silencing silencing;
    return silencing;
}

constexpr bool kSanitizedBuild = HOFBLICK_SANITIZED != 0;

}  // namespace

StandardErrorSilenced::StandardErrorSilenced() : silencing_(!kSanitizedBuild) {
    if (!silencing_) return;
    Silencing& s = StandardErrorSilencing();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.count++ > 0) return;
    std::fflush(stderr);
    s.saved = SilenceStandardError();
}

StandardErrorSilenced::~StandardErrorSilenced() {
    if (!silencing_) return;
    Silencing& s = StandardErrorSilencing();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (--s.count > 0 || s.saved < 0) return;
    std::fflush(stderr);
    RestoreStandardError(s.saved);
    s.saved = -1;
}

}  // namespace hofblick
