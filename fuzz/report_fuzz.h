// What the fuzz targets that write a report share: a folder for the written files and the ADED
// facts of an ADED.dat that holds only its header.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "adis/aded_facts.h"

namespace hofblick {

// A folder of its own for one target's files, in memory below /dev/shm where there is one,
// removed with everything in it when the fuzzer ends. `name` tells the targets' folders apart.
class FuzzFolder {
  public:
    explicit FuzzFolder(std::string_view name) {
        const std::filesystem::path shm = "/dev/shm";
        path_ =
            (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
            ("hofblick-" + std::string(name) + "-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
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

}  // namespace hofblick
