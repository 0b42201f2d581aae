// UTF-8 <-> UTF-16 for the Windows window: the form speaks UTF-8, the wide-character calls of
// user32, comdlg32 and shell32 take UTF-16. The conversions are the platform layer's.
#pragma once

#include <string>
#include <string_view>

#include "platform/windows_support.h"

namespace hofblick {

// The UTF-16 form of UTF-8 text; a malformed byte becomes U+FFFD.
inline std::wstring Wide(std::string_view utf8) {
    return WideOf(utf8);
}

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
inline std::string Utf8(std::wstring_view wide) {
    return Utf8OfWide(wide);
}

}  // namespace hofblick
