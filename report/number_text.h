// Number and column texts of the reports: element and entity numbers, and fixed-width padding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hofblick {

// Text filled with blanks on the right, or cut, to exactly `width` characters (code points); a
// width of 0 or less gives the empty text.
std::string PadRight(std::string_view text, std::int32_t width);

// The six-digit number text of an element or entity number, zero-filled on the left; a longer
// number keeps all its digits.
std::string NumberText(std::uint32_t number);

// Appends NumberText(number) without building a text of its own.
void AppendNumberText(std::string& out, std::uint32_t number);

}  // namespace hofblick
