// Small scanning helpers shared by the dictionary loader and the ADIS reader.
#pragma once

#include <cstdint>
#include <string_view>

// The text before the first Ctrl-Z (byte 26), which ends a text file like its physical end.
inline std::string_view TextUpToCtrlZ(std::string_view bytes) {
    const std::size_t end = bytes.find('\x1A');
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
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

// The value of ParseDecimal, or 0 when the text is not an integer.
inline std::uint32_t DecimalOrZero(std::string_view text) {
    std::uint32_t v = 0;
    return ParseDecimal(text, v) ? v : 0;
}
