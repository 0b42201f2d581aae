// The check of a workbook's zip archive before the workbook is put in place: the library does not
// see a temporary file that could not be written, and packs what it holds, or nothing, as a part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/output_file.h"

namespace hofblick::xlsx {

// Reads up to `size` bytes of the archive from `offset` into `into`; fewer only at its end. Called
// from several threads at once.
using ArchiveReader =
    std::function<std::size_t(std::uint64_t offset, char* into, std::size_t size)>;

// True when the archive of `size` bytes is whole: its end record (or ZIP64 end record) and its
// central directory are found, the directory names at least `parts` members, and each member has
// bytes whose data, stored or deflated, gives the size and CRC-32 that its entry names. The members
// are inflated on up to `threads` threads at once (0: WorkerCount()), the calling thread
// included; the first failure of `read` passes through.
bool ArchiveIsWhole(std::uint64_t size, const ArchiveReader& read, std::size_t parts,
                    unsigned threads = 0);

// Throws ConversionError (OutputNotWritten, "Datei "<fileName>" kann nicht geschrieben werden.
// Teile der Arbeitsmappe fehlen; …") when the archive that `file` holds is not whole. `threads`
// as for ArchiveIsWhole.
void CheckWorkbookArchive(OutputFile& file, const std::string& fileName, std::size_t parts,
                          unsigned threads = 0);

}  // namespace hofblick::xlsx
