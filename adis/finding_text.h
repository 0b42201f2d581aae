// How a finding shows the text it found: visible control characters, quotes, and the heads of
// lines that a writer glued onto a value line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hofblick {

// The characters of a text found that a finding shows.
inline constexpr std::size_t kShownCharacters = 120;

// A text for a report: control characters shown as \xNN, cut after `limit` characters (an
// ellipsis marks the cut). `text` is UTF-8.
std::string VisibleText(std::string_view text, std::size_t limit = kShownCharacters);

// `text` in »«.
std::string Quoted(std::string_view text);

// The heads of the lines that a writer glued onto the end of a value line by leaving out a line
// end, as "ZN und RN990001 hängen" or "EN hängt"; empty when `rest` does not start with one. A
// head is a kind letter of ISO 11787 and a status letter; E, Z and T lines end there, and another
// head may follow, while the other kinds carry a six-digit entity number and the rest of the text.
std::string GluedLineHeads(std::string_view rest);

}  // namespace hofblick
