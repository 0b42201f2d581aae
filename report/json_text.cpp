// JSON strings and hex texts.
#include "report/json_text.h"

namespace hofblick {

namespace {

// Escapes text for JSON and converts between bytes and hex digits. The appending functions extend
// the caller's string and keep what it already holds, so output can be built piece by piece.
// Decoding fills a string of its own and returns it only when every pair is valid.
constexpr std::string_view kHexDigits = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    AppendJsonStringContent(out, utf8);
    out.push_back('"');
}

void AppendJsonStringContent(std::string& out, std::string_view utf8) {
    std::size_t plain = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Unescaped bytes are copied as one run: for a"b, "a" goes out here at i = 1 and "b" after
        // the loop.
        out.append(utf8.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHexDigits[c >> 4]);
                out.push_back(kHexDigits[c & 15]);
                break;
        }
    }
    // After an escaped last byte, plain equals the size, for which substr gives an empty view and
    // does not throw.
    out.append(utf8.substr(plain));
}

void AppendHex(std::string& out, std::string_view bytes) {
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        out.push_back(kHexDigits[c >> 4]);
        out.push_back(kHexDigits[c & 15]);
    }
}

std::optional<std::string> BytesOfHex(std::string_view hex) {
    // Empty input passes and yields an empty string, not nullopt.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "4A" gives 4 * 16 + 10 = 74.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

}  // namespace hofblick
