// German wording of the operating system's error numbers, for the messages of ConversionError.
#pragma once

#include <string>

namespace hofblick {

// The German reason for an error number (errno on POSIX systems, GetLastError on Windows): a
// sentence from one table of the numbers that file, device and pipe operations meet, or
// "Systemfehler <number>" for any other number. Never the system's own (English) text.
std::string GermanSystemReason(int errorNumber);

// The German reason for an error number of the C library (errno, as fopen sets it): on POSIX
// systems the same as GermanSystemReason; on Windows, whose C library numbers its errors apart
// from the system, the reason of the matching error of the system.
std::string GermanCLibraryReason(int errnoValue);

}  // namespace hofblick
