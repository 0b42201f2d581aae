// What the fuzz targets that write reports share: the check that ends a run, a folder for the
// written files, the ADED facts of an ADED.dat that holds only its header, and the rule that a
// writer either writes its file or refuses it with a message, leaving nothing behind.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "adis/aded_facts.h"
#include "base/error.h"

namespace hofblick {

// Ends the run, for the fuzzer to report, when an invariant does not hold.
inline void Check(bool condition) {
    if (!condition) std::abort();
}

// A folder of its own for one target's files, in memory below /dev/shm where there is one,
// removed with everything in it when the fuzzer ends. `name` tells the targets' folders apart.
class FuzzFolder {
  public:
    explicit FuzzFolder(std::string_view name) {
        const std::filesystem::path shm = "/dev/shm";
        std::string pattern =
            ((std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
             ("hofblick-" + std::string(name) + "-fuzz-XXXXXX"))
                .string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The facts of an ADED.dat without elements or codes.
inline const AdedFacts& EmptyAded() {
    static const AdedFacts facts = [] {
        AdedFacts f;
        ParseAdedFacts("HOFBLICK-ADED\t1\n", "ADED.dat", f);
        return f;
    }();
    return facts;
}

// Runs `write`, which writes one file into the empty `folder` or refuses with a ConversionError.
// Checks that a refusal has a message and that the folder then holds exactly the written file,
// or nothing. True when the file was written.
template <typename Write>
bool WrittenOrRefused(const FuzzFolder& folder, Write&& write) {
    bool written = true;
    try {
        write();
    } catch (const ConversionError& e) {
        Check(std::string_view(e.what()).size() > 0);
        written = false;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    Check(files == (written ? 1u : 0u));
    return written;
}

}  // namespace hofblick
