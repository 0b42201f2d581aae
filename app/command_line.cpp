// Switch recognition shared by the batch run and the window's presets.
#include "app/command_line.h"

std::string UpperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Changes single bytes independently of the locale ('a' 97 becomes 'A' 65); bytes of UTF-8
        // umlauts lie outside the range and stay.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}
