// The operating system's side of an output file (see output_file.h): deciding how the target is
// written, opening it or its temporary file, writing bytes, putting the file in place, and
// removing what a failure leaves. One implementation per system: output_file_posix.cpp,
// output_file_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/output_file.h"

namespace hofblick {

class OutputTarget {
  public:
    // Opens the target as output_file.h describes; throws ConversionError.
    static std::unique_ptr<OutputTarget> Open(const std::string& path,
                                              OutputFile::Temporary temporary);

    // Removes a temporary file that was not put in place.
    virtual ~OutputTarget() = default;

    // Writes all bytes; throws ConversionError.
    virtual void Write(std::string_view bytes) = 0;

    // True when the file can be written at any offset and read back: a temporary file. A stream
    // cannot.
    virtual bool Positioned() const { return false; }

    // A path by which another opener writes the temporary file, or empty (OutputFile::ReopenPath).
    virtual std::string ReopenPath() const { return {}; }

    // Writes all bytes at `offset` (Positioned only); throws ConversionError.
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes);

    // Reads up to `size` bytes from `offset`, fewer only at the end (Positioned only); throws
    // ConversionError.
    virtual std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size);

    // The number of bytes the file holds, whoever wrote them (Positioned only); throws
    // ConversionError.
    virtual std::uint64_t Size();

    // Puts the temporary file in the target's place, or closes the stream; throws
    // ConversionError (a replaced target then is unchanged).
    virtual void Commit() = 0;

    // The path of a named temporary file; empty when there is none (an unnamed one, a stream).
    virtual std::string TemporaryPath() const { return {}; }
};

// Throws the error of an output file: "Datei "<path>" kann nicht erstellt werden. <reason>"
// (OutputNotCreated) or "… geschrieben werden. <reason>" (OutputNotWritten), with the German
// reason of the error number.
[[noreturn]] void ThrowOutputError(const std::string& path, ErrorCode code, int errorNumber);

}  // namespace hofblick
