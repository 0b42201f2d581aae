// The text helpers of every layer: digits, padding, grouped numbers, filling in a message's "%s",
// reading decimal numbers from fixed columns, trimming, the lines of a text file, and line breaks
// as Windows shows them. Texts hold one byte per character here (Windows-1252, or the ASCII part
// of UTF-8).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hofblick {

// True when every character is 0 to 9 (also for the empty text).
inline bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number with "." between groups of three digits ("65.535").
std::string GroupedNumber(std::uint64_t value);

// Replaces each "%s" of `format` by the next argument ("%%" gives one "%"); a "%s" without an
// argument left stays as it is.
std::string FormatText(const std::string& format, const std::vector<std::string>& arguments);

// Decimal text of `value`, preceded by copies of `fill` up to `width` characters; never cut.
std::string PadLeft(int width, std::string_view fill, std::uint64_t value);

// The value of a non-empty text of digits that is not above `limit`; nothing for any other text.
std::optional<std::uint64_t> ReadDecimal(std::string_view text, std::uint64_t limit);

// The text with each LF as CR LF (a clipboard or a console of Windows); a CR of its own stays.
std::string WithCrLf(std::string_view text);

// The text with each CR that no LF follows as CR LF: the messages break their lines with a CR
// alone, which a message box or a console of Windows shows only as CR LF.
std::string WithLoneCrAsCrLf(std::string_view text);

// A file's name (UTF-8) as a message line shows it: each control character written as "\xNN"
// (C0 and DEL, as a bad line of Elemente.dat is quoted) or "\uNNNN" (C1, and the line and
// paragraph separators U+2028 and U+2029), so that no name breaks a message into lines of its own
// or sends a terminal a control sequence. Any other byte stays as it is.
std::string NameInMessage(std::string_view name);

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

// One or more decimal digits and nothing else (no sign, no blank), within 32 bits; nothing for
// any other text.
inline std::optional<std::uint32_t> ParseDecimal(std::string_view text) {
    if (const auto value = ReadDecimal(text, 0xFFFFFFFFu))
        return static_cast<std::uint32_t>(*value);
    return std::nullopt;
}

// An integer from fixed columns: blanks, then one or more decimal digits, as the classic integer
// conversion reads it (" 8" reads as 8). Nothing for a field of blanks alone, for trailing
// blanks, signs and any other character, and for values beyond 32 bits.
inline std::optional<std::uint32_t> ParseColumnInteger(std::string_view text) {
    const std::size_t digits = text.find_first_not_of(' ');
    if (digits == std::string_view::npos) return std::nullopt;
    return ParseDecimal(text.substr(digits));
}

// The value of ParseColumnInteger, or 0 when the columns hold no integer.
inline std::uint32_t ColumnIntegerOrZero(std::string_view text) {
    return ParseColumnInteger(text).value_or(0);
}

}  // namespace hofblick
