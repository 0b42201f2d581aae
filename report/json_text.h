// Pieces of JSON text that the JSON writer and the ADIS writer share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hofblick {

// Appends valid UTF-8 text as a JSON string, quotes included: '"' and '\' escaped, control
// characters as \n, \r, \t or \u00XX, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);
// The same without the quotes. Only ASCII bytes are escaped, so a text may be appended in pieces
// cut anywhere, even inside a character.
void AppendJsonStringContent(std::string& out, std::string_view utf8);

// Appends bytes as two lower-case hex digits each.
void AppendHex(std::string& out, std::string_view bytes);

// The bytes of a text of hex digit pairs; nothing when it is not one.
std::optional<std::string> BytesOfHex(std::string_view hex);

}  // namespace hofblick
