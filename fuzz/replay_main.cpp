// Replays saved fuzz inputs (files or folders of files) through LLVMFuzzerTestOneInput, so that
// the normal build reruns every crash the fuzzer once found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Feeds each file named on the command line, and each regular file found below a named folder, to
// the linked fuzz target inside this one process. main picks the files, Replay reads one and
// passes it on, and the shared count decides the exit code. An input that makes the target abort
// ends the whole run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

void Replay(const fs::path& file, int& count) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++count;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path root(argv[i]);
        if (fs::is_directory(root)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            // Directory iteration has no specified order, so sorting makes repeated runs take the
            // files in the same sequence.
            std::sort(files.begin(), files.end());
            for (const auto& f : files) Replay(f, count);
        } else if (fs::is_regular_file(root)) {
            Replay(root, count);
        }
    }
    std::printf("replayed %d inputs\n", count);
    // A run that found no input fails, so an empty folder or a mistyped path does not pass as a
    // replay.
    return count > 0 ? 0 : 1;
}
