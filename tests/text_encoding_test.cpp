// Windows-1252 <-> UTF-8 and code-point counting.
#include <gtest/gtest.h>

#include "base/text_encoding.h"

namespace hofblick {

TEST(TextEncoding, DecodesAndEncodesCharactersOfTheCodePage) {
    struct Case {
        std::string_view bytes;
        std::string_view utf8;
    };
    // The literal for "µg/l °C" is split because a hex escape takes in every hex digit that
    // follows: "\xB0C" would be one escape, not a degree sign and a C.
    const Case cases[] = {
        {"abc", "abc"},
        {"\xE4\xF6\xFC\xDF", "äöüß"},
        {"\xC4\xD6\xDC", "ÄÖÜ"},
        {"\x80", "€"},
        {"\xB7", "·"},
        {"\xB5g/l \xB0"
         "C",
         "µg/l °C"},
        {"\x96", "–"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeWindows1252(c.bytes), c.utf8);
        EXPECT_EQ(EncodeWindows1252(c.utf8), c.bytes);
    }
}

TEST(TextEncoding, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // Bytes the code page leaves undefined need code points of their own, as 0x81 becomes U+0081;
    // otherwise they could not come back.
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
    EXPECT_EQ(CodePointCount(DecodeWindows1252(all)), 256u);
}

TEST(TextEncoding, CharactersTheCodePageLacksBecomeQuestionMarks) {
    EXPECT_EQ(EncodeWindows1252("β-Karotin"), "?-Karotin");
    // The emoji takes four bytes but is one code point, so it gives one "?".
    EXPECT_EQ(EncodeWindows1252("Ω😀x"), "??x");
    // Malformed UTF-8: one "?" per byte that starts no valid sequence.
    EXPECT_EQ(EncodeWindows1252("a\xC3(b\xFF"), "a?(b?");
}

TEST(TextEncoding, CountsAndCutsCodePoints) {
    EXPECT_EQ(CodePointCount(""), 0u);
    EXPECT_EQ(CodePointCount("Kälber€"), 7u);
    // The text has 7 code points in 10 bytes; a prefix of 2 is 3 bytes long and keeps the "ä"
    // whole.
    EXPECT_EQ(CodePointPrefix("Kälber€", 2), "Kä");
    EXPECT_EQ(CodePointPrefix("Kälber€", 7), "Kälber€");
    EXPECT_EQ(CodePointPrefix("Kälber€", 99), "Kälber€");
    EXPECT_EQ(CodePointPrefix("abc", 0), "");
}

}  // namespace hofblick
