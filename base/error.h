// The one exception type of the core: an error that no step of a conversion foresees (a bad
// dictionary line, an output file that cannot be created, a read error). It carries a German
// message naming the file and the reason, and is caught once at the top of a batch run or a click.
#pragma once

#include <stdexcept>
#include <string>

namespace hofblick {

// The message of an ADIS file that cannot be read (or that changed while it was read).
inline constexpr const char* kAdisReadErrorMessage =
    "Beim Lesen der ADIS-Datei trat ein Fehler auf.";

class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hofblick
