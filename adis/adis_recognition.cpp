// Recognising an ADIS file by the form of its first line.
#include "adis/adis_recognition.h"

#include "platform/file_names.h"

namespace hofblick {

namespace {

// Judges a file by a short prefix: IsAdisFile fetches at most kAdisRecognitionBytes and
// BeginsAsAdis tests the columns of the first line that is not empty. Only the first eight columns
// matter, so a long line cut off by the prefix is still recognised. A start that cannot be fetched
// counts as no ADIS file.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsStatusLetter(char c) {
    return c == 'H' || c == 'N' || c == 'S' || c == 'F' || c == 'D';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\x1A';
}

}  // namespace

bool BeginsAsAdis(std::string_view firstBytes) {
    std::string_view text = firstBytes;
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
    std::size_t length = 0;
    while (length < text.size() && !IsLineEnd(text[length])) ++length;
    const std::string_view line = text.substr(0, length);
    if (line.size() < 2 || !IsStatusLetter(line[1])) return false;
    switch (line[0]) {
        case 'D':
        case 'V': {
            if (line.size() < 8) return false;
            // Six blanks pass the character test but name no entity, so one digit must be seen: "
            // 12" is accepted, "      " is not.
            bool digit = false;
            for (const char c : line.substr(2, 6)) {
                if (IsDigit(c)) {
                    digit = true;
                } else if (c != ' ') {
                    return false;
                }
            }
            return digit;
        }
        case 'C':
            return line.size() == 2 || line[2] == ' ' || IsDigit(line[2]);
        default:
            return false;
    }
}

bool IsAdisFile(const std::string& path) {
    const std::optional<std::string> start = FileStart(path, kAdisRecognitionBytes);
    return start && BeginsAsAdis(*start);
}

}  // namespace hofblick
