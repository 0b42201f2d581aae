// Progress of one conversion, and a request to stop it.
//
// A conversion tells its observer how far it has come (bytes of the ADIS file read, then value
// lines written, then that the report is being finished) and asks it, at the same points, whether
// to stop. Both calls come from the thread
// that converts, at most every few hundred kilobytes of input or a few thousand lines of output,
// so an observer may be called from a worker thread and must be safe for that.
#pragma once

#include <cstdint>
#include <exception>

namespace hofblick {

class ConversionProgress {
  public:
    // Finishing: the report is being completed after its last value line (a workbook packed),
    // a step whose length is not known; `done` and `total` are 0.
    enum class Phase { Reading, Writing, Finishing };

    virtual ~ConversionProgress() = default;

    // `done` of `total` units of `phase`: bytes while reading, value lines while writing.
    virtual void Advance(Phase phase, std::uint64_t done, std::uint64_t total) = 0;

    // True once the conversion should stop; it then ends with ConversionCancelled, and no
    // output file is left behind (an existing one stays as it was).
    virtual bool StopRequested() = 0;
};

// Ends a conversion whose observer asked it to stop. Not an error: callers say nothing.
class ConversionCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "Die Umwandlung wurde abgebrochen."; }
};

}  // namespace hofblick
