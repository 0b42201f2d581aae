// The texts of findings.
#include "adis/finding_text.h"

#include <cstdio>
#include <vector>

#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick {

// Turns raw bytes of a line into wording for findings. The three functions share no state and do
// not call one another. Quoted neither escapes nor cuts, so raw text has to pass through
// VisibleText before it.
std::string Quoted(std::string_view text) {
    return "»" + std::string(text) + "«";
}

std::string GluedLineHeads(std::string_view rest) {
    constexpr std::string_view kKinds = "DVCEZRSFIOTQ";
    constexpr std::string_view kStatuses = "HNSFD";
    std::vector<std::string> heads;
    // "ZNRN990001" gives "ZN", then "RN990001", and so "ZN und RN990001 hängen".
    while (rest.size() >= 2 && kKinds.find(rest[0]) != std::string_view::npos &&
           kStatuses.find(rest[1]) != std::string_view::npos) {
        if (rest[0] == 'E' || rest[0] == 'Z' || rest[0] == 'T') {
            heads.emplace_back(rest.substr(0, 2));
            rest.remove_prefix(2);
            continue;
        }
        // Without six digits this head is dropped, but those collected before it still count.
        if (rest.size() >= 8 && IsDigits(rest.substr(2, 6))) heads.emplace_back(rest.substr(0, 8));
        break;
    }
    if (heads.empty()) return {};
    std::string text;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        if (i > 0) text += i + 1 == heads.size() ? " und " : ", ";
        text += heads[i];
    }
    return text + (heads.size() == 1 ? " hängt" : " hängen");
}

std::string VisibleText(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before the next character is taken, so a text of exactly `limit` characters gets
        // no ellipsis.
        if (characters == limit) {
            out += "…";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8CharacterLength(text, i);
        // C0 controls, DEL and the C1 controls (U+0080 to U+009F, two bytes C2 80 to C2 9F).
        const bool control =
            byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (control) {
            // For U+0080 to U+009F the second byte equals the code point: C2 85 shows as \x85.
            const unsigned code = byte == 0xC2 ? static_cast<unsigned char>(text[i + 1]) : byte;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out += escaped;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
        // An escape counts as one character though it adds four, so `out` can be longer than
        // `limit`.
        ++characters;
    }
    return out;
}

}  // namespace hofblick
