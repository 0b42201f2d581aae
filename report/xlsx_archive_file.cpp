// The file that the library writes a workbook's archive into, where it lets the program give it
// (the Windows build: tools/libxlsxwriter-windows.patch makes the library hand its zip writer's
// file functions to hofblick_workbook_file_functions). The archive then goes into the program's
// scratch file of the workbook, which the system removes however the program ends, instead of a
// file the library opens by name; and every failed write is kept for the workbook's writer.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "report/xlsx_report.h"

namespace hofblick {

namespace {

// The zip writer's table of file functions (zlib_filefunc64_def of minizip's ioapi.h).
struct ZipFileFunctions {
    void* (*open)(void* opaque, const void* fileName, int mode);
    unsigned long (*read)(void* opaque, void* stream, void* buffer, unsigned long size);
    unsigned long (*write)(void* opaque, void* stream, const void* buffer, unsigned long size);
    std::uint64_t (*tell)(void* opaque, void* stream);
    long (*seek)(void* opaque, void* stream, std::uint64_t offset, int origin);
    int (*close)(void* opaque, void* stream);
    int (*error)(void* opaque, void* stream);
    void* opaque;
};

// An open archive: the scratch file, where the writer stands, and how far it has written.
struct Archive {
    LibraryArchiveFile file;
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    bool failed = false;
};

void* Open(void* /*opaque*/, const void* /*fileName*/, int /*mode*/) {
    const std::optional<LibraryArchiveFile> file = CurrentLibraryArchiveFile();
    if (!file) return nullptr;
    return new (std::nothrow) Archive{*file};
}

unsigned long Read(void* /*opaque*/, void* stream, void* buffer, unsigned long size) {
    auto* archive = static_cast<Archive*>(stream);
    if (archive->failed) return 0;
    try {
        const std::size_t n =
            archive->file.file->ReadAt(archive->position, static_cast<char*>(buffer), size);
        archive->position += n;
        return static_cast<unsigned long>(n);
    } catch (...) {
        archive->file.failure->KeepCurrent();
        archive->failed = true;
        return 0;
    }
}

unsigned long Write(void* /*opaque*/, void* stream, const void* buffer, unsigned long size) {
    auto* archive = static_cast<Archive*>(stream);
    if (archive->failed) return 0;
    try {
        archive->file.file->WriteAt(archive->position,
                                    std::string_view(static_cast<const char*>(buffer), size));
    } catch (...) {
        archive->file.failure->KeepCurrent();
        archive->failed = true;
        return 0;
    }
    archive->position += size;
    archive->size = std::max(archive->size, archive->position);
    return size;
}

std::uint64_t Tell(void* /*opaque*/, void* stream) {
    return static_cast<Archive*>(stream)->position;
}

long Seek(void* /*opaque*/, void* stream, std::uint64_t offset, int origin) {
    auto* archive = static_cast<Archive*>(stream);
    constexpr int kFromCurrent = 1, kFromEnd = 2;  // else from the start
    const std::uint64_t base = origin == kFromCurrent ? archive->position
                               : origin == kFromEnd   ? archive->size
                                                      : 0;
    archive->position = base + offset;
    return 0;
}

int Close(void* /*opaque*/, void* stream) {
    delete static_cast<Archive*>(stream);
    return 0;
}

int Error(void* /*opaque*/, void* stream) {
    return static_cast<Archive*>(stream)->failed ? -1 : 0;
}

}  // namespace

bool LibraryTakesArchiveFile() {
    return true;
}

extern "C" void hofblick_workbook_file_functions(void* functions) {
    auto* table = static_cast<ZipFileFunctions*>(functions);
    table->open = &Open;
    table->read = &Read;
    table->write = &Write;
    table->tell = &Tell;
    table->seek = &Seek;
    table->close = &Close;
    table->error = &Error;
    table->opaque = nullptr;
}

}  // namespace hofblick
