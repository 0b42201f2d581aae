// German wording of the operating system's error numbers, for the messages of ConversionError.
#pragma once

#include <string>

// The German reason for an error number (errno on POSIX systems, GetLastError on Windows): a
// sentence from one table of the numbers that file, device and pipe operations meet, or
// "Systemfehler <number>" for any other number. Never the system's own (English) text.
std::string GermanSystemReason(int errorNumber);
