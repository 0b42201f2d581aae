// Small scanning helpers shared by the dictionary loader, the ADIS reader and the reports.
#pragma once

#include <cstdint>
#include <string_view>

// The text before the first Ctrl-Z (byte 26), which ends a text file like its physical end.
inline std::string_view TextUpToCtrlZ(std::string_view bytes) {
    const std::size_t end = bytes.find('\x1A');
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

// The text without leading and trailing blanks and control characters (codes up to 32). Both
// Windows-1252 and UTF-8 keep these as single bytes.
inline std::string_view TrimBlanksAndControls(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

// A trimmed field text that stands for "no value": blanks (the empty text), or a fill of "?".
inline bool HoldsNoValue(std::string_view trimmed) {
    return trimmed.find_first_not_of('?') == std::string_view::npos;
}

// The value of a text of decimal digits only (at most 9 of them).
inline int DigitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

// The line that starts at `pos`, without its line end; `pos` moves past the line end. CR LF,
// a bare LF and a bare CR each end one line.
inline std::string_view NextTextLine(std::string_view bytes, std::size_t& pos) {
    const std::size_t start = pos;
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    pos = end;
    if (pos < bytes.size()) {
        if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
        ++pos;
    }
    return bytes.substr(start, end - start);
}

// Reads one or more decimal digits and nothing else (no sign, no blank). False for any other
// text and for values beyond 32 bits.
inline bool ParseDecimal(std::string_view text, std::uint32_t& value) {
    if (text.empty()) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

// Reads an integer from fixed columns: blanks, then one or more decimal digits, as the classic
// integer conversion does (" 8" reads as 8). False for a field of blanks alone, for trailing
// blanks, signs and any other character, and for values beyond 32 bits.
inline bool ParseColumnInteger(std::string_view text, std::uint32_t& value) {
    const std::size_t digits = text.find_first_not_of(' ');
    return digits != std::string_view::npos && ParseDecimal(text.substr(digits), value);
}

// The value of ParseColumnInteger, or 0 when the columns hold no integer.
inline std::uint32_t ColumnIntegerOrZero(std::string_view text) {
    std::uint32_t v = 0;
    return ParseColumnInteger(text, v) ? v : 0;
}
