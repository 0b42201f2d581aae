// Pieces that all four report writers share: status words, paddings and the dictionary look-ups.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "adis/model.h"

// The display words of TADISStatus, indexed by the status.
inline constexpr std::array<std::string_view, 5> StatusNames = {"Header", "Normal", "Sync",
                                                                "Faulty", "Deletion"};

// Text filled with blanks on the right, or cut, to exactly Width characters (code points); a Width
// of 0 or less gives the empty text.
std::string PadRight(std::string_view text, std::int32_t width);

// The decimal text of Value preceded by Fill repeated (Width - digits) times; never cut.
std::string PadNumber(std::uint32_t value, std::uint8_t width, std::string_view fill);

// The six-digit number text of an element or entity number (PadNumber(n, 6, "0")).
std::string NumberText(std::uint32_t ddnr);

// Index of the first dictionary entry with that number, or -1.
int FindElement(std::uint32_t ddnr);

// The description of the first entry with that number, unchanged; "Unbekanntes Element" when
// there is none.
std::string_view ElementDescription(std::uint32_t ddnr);

// The description of a field's element, unchanged; "Element unbekannt" when the dictionary has
// no entry for it (a section's entity number is "Unbekanntes Element" instead).
std::string_view FieldDescription(std::uint32_t ddnr);

// Removes leading and trailing characters with codes below 33 (blanks and control characters).
std::string_view TrimControlAndBlanks(std::string_view text);
