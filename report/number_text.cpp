// Number and column texts of the reports.
#include "report/number_text.h"

#include "base/text_encoding.h"

namespace hofblick {

// Builds fixed-width column text by counting code points rather than bytes, and zero-filled
// numbers through one appending routine that the string-returning form wraps.
std::string PadRight(std::string_view text, std::int32_t width) {
    if (width <= 0) return {};
    const auto w = static_cast<std::size_t>(width);
    std::string_view kept = CodePointPrefix(text, w);
    std::string result(kept);
    const std::size_t length = CodePointCount(kept);
    if (length < w) result.append(w - length, ' ');
    return result;
}

std::string NumberText(std::uint32_t number) {
    std::string text;
    AppendNumberText(text, number);
    return text;
}

void AppendNumberText(std::string& out, std::uint32_t number) {
    if (number >= 1000000) {
        out.append(std::to_string(number));
        return;
    }
    char digits[6];
    // Filled from the last digit backwards, so unused leading places become zeros: 1234 gives
    // 001234, and 0 gives 000000.
    for (int i = 5; i >= 0; --i, number /= 10) digits[i] = static_cast<char>('0' + number % 10);
    out.append(digits, sizeof digits);
}

}  // namespace hofblick
