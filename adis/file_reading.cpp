// Reading input files; read errors become ConversionError with the file name and reason.
#include "adis/file_reading.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "adis/conversion_error.h"
#include "adis/system_errors.h"

namespace {

// Both readers share one loop that opens the file, hands its blocks to a callback and closes the
// handle on every way out, exceptions included; a failed open returns false, a failed read throws.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void ThrowReadError(const std::string& path, int err) {
    throw ConversionError("Die Datei \"" + path + "\" kann nicht gelesen werden. " +
                          GermanSystemReason(err));
}

}  // namespace

bool ReadFileInBlocks(const std::string& path, std::size_t blockSize,
                      const std::function<bool(std::string_view)>& consume) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::unique_ptr<char[]> buffer(new char[blockSize]);
    for (;;) {
        const std::size_t n = std::fread(buffer.get(), 1, blockSize, file.get());
        // The view points into the buffer that the next read overwrites, so `consume` must copy
        // what it keeps.
        if (n > 0 && !consume(std::string_view(buffer.get(), n))) break;
        // A short count means end of file or an error; a file of exactly two blocks needs a third
        // read, which gives 0.
        if (n < blockSize) {
            if (std::ferror(file.get())) ThrowReadError(path, errno ? errno : EIO);
            break;
        }
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    return ReadFileInBlocks(path, 1 << 20, [&bytes](std::string_view block) {
        bytes.append(block);
        return true;
    });
}
