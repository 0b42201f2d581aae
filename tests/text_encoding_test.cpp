// The code pages <-> UTF-8, their detection, and code-point counting.
#include <gtest/gtest.h>

#include "base/text_encoding.h"

#include <set>

namespace hofblick {

// Each pair is checked in both directions, so the table can only hold characters that come back as
// the same byte. The five bytes without a character in Windows-1252 stand for the control
// characters of the same number: 81 becomes U+0081.
TEST(TextEncoding, DecodesAndEncodesCharactersOfTheCodePage) {
    struct Case {
        std::string_view bytes;
        std::string_view utf8;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the C of "°C" would become part of \xB0.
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

// The round trip shows that no byte is lost or changed, and the count that each byte becomes one
// code point, including NUL and the control characters.
TEST(TextEncoding, EveryByteSurvivesARoundTrip) {
    std::string all;
    // The counter is an int because a char could not reach 256 to end the loop.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
    EXPECT_EQ(CodePointCount(DecodeWindows1252(all)), 256u);
}

// Replacement goes by character and not by byte: β takes two bytes in UTF-8 and 😀 four, yet each
// gives one question mark. In the malformed text the "(" after \xC3 is no continuation byte, so it
// is kept as a character of its own.
TEST(TextEncoding, CharactersTheCodePageLacksBecomeQuestionMarks) {
    EXPECT_EQ(EncodeWindows1252("β-Karotin"), "?-Karotin");
    EXPECT_EQ(EncodeWindows1252("Ω😀x"), "??x");
    // Malformed UTF-8: one "?" per byte that starts no valid sequence.
    EXPECT_EQ(EncodeWindows1252("a\xC3(b\xFF"), "a?(b?");
}

// "Kälber€" has 7 code points in 10 bytes, as ä takes two and € three. A prefix of 2 is therefore
// the three bytes of "Kä", never half of the ä. A length beyond the end gives the whole text.
TEST(TextEncoding, CountsAndCutsCodePoints) {
    EXPECT_EQ(CodePointCount(""), 0u);
    EXPECT_EQ(CodePointCount("Kälber€"), 7u);
    EXPECT_EQ(CodePointPrefix("Kälber€", 2), "Kä");
    EXPECT_EQ(CodePointPrefix("Kälber€", 7), "Kälber€");
    EXPECT_EQ(CodePointPrefix("Kälber€", 99), "Kälber€");
    EXPECT_EQ(CodePointPrefix("abc", 0), "");
}

// The same byte is tried in several code pages: A4 is € in ISO-8859-15 but ¤ in Windows-1252, and
// 80 is € in both Windows pages but a control character in ISO-8859-15. Bytes that Windows-1250
// leaves open, such as 81 or 98, decode to the control character of their number.
TEST(TextEncoding, SingleByteCodePagesDifferWhereTheirTablesSay) {
    struct Case {
        TextEncoding codePage;
        std::string_view bytes;
        std::string_view utf8;
    };
    const Case cases[] = {
        // ISO-8859-15: Latin-1 but for the euro sign and eight letters; C1 controls at 80-9F.
        {TextEncoding::Iso885915, "\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE", "€ŠšŽžŒœŸ"},
        {TextEncoding::Iso885915, "\xE4\xF6\xFC\xDF\xA3\xA5", "äöüß£¥"},
        {TextEncoding::Iso885915, "\x80\x9F", "\u0080\u009F"},
        // Windows-1250: the letters of Polish, Czech, Slovak and Hungarian.
        {TextEncoding::Windows1250,
         "\xA3\xF3"
         "d\x9F",
         "Łódź"},
        {TextEncoding::Windows1250, "\xA5\xB9\xC6\xE6\xCA\xEA\xD1\xF1\x8C\x9C\x8F\x9F\xAF\xBF",
         "ĄąĆćĘęŃńŚśŹźŻż"},
        {TextEncoding::Windows1250, "\xC8\xE8\xD8\xF8\x8A\x9A\x8E\x9E\xD9\xF9", "ČčŘřŠšŽžŮů"},
        {TextEncoding::Windows1250, "\xD5\xF5\xDB\xFB\xE4\xF6\xFC\xDF", "ŐőŰűäöüß"},
        {TextEncoding::Windows1250, "\x80\x84\x96\xA0\xFF", "€„–\u00A0˙"},
        {TextEncoding::Windows1250, "\x81\x83\x88\x90\x98", "\u0081\u0083\u0088\u0090\u0098"},
        // Windows-1252 as before.
        {TextEncoding::Windows1252, "\xA4\xA6\x80\x8A\x9F", "¤¦€ŠŸ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CodePageName(c.codePage));
        EXPECT_EQ(DecodeSingleByte(c.bytes, c.codePage), c.utf8);
    }
}

// If two bytes decoded to the same text, encoding could not tell which of them to write back. This
// test covers the property that the round trips of single-byte pages rest on.
TEST(TextEncoding, EveryByteOfASingleByteCodePageIsACharacterOfItsOwn) {
    for (TextEncoding codePage :
         {TextEncoding::Windows1252, TextEncoding::Iso885915, TextEncoding::Windows1250}) {
        SCOPED_TRACE(CodePageName(codePage));
        EXPECT_TRUE(IsSingleByte(codePage));
        // A set keeps equal texts once, so its size falls below 256 as soon as two bytes share a
        // character.
        std::set<std::string> characters;
        for (int b = 0; b < 256; ++b) {
            characters.insert(DecodeSingleByte(std::string(1, static_cast<char>(b)), codePage));
        }
        EXPECT_EQ(characters.size(), 256u);
    }
    EXPECT_FALSE(IsSingleByte(TextEncoding::Utf8));
}

// Both the name and the label of a code page must lead back to it. A name has to match as a whole:
// "ISO-8859-1" is not taken for the beginning of "ISO-8859-15", and an empty name gives no code
// page.
TEST(TextEncoding, CodePagesHaveNamesInAnyLetterCase) {
    for (TextEncoding codePage : {TextEncoding::Windows1252, TextEncoding::Utf8,
                                  TextEncoding::Iso885915, TextEncoding::Windows1250}) {
        EXPECT_EQ(CodePageOfName(CodePageName(codePage)), codePage);
        EXPECT_EQ(CodePageOfName(CodePageLabel(codePage)), codePage);
    }
    EXPECT_EQ(CodePageOfName("iso-8859-15"), TextEncoding::Iso885915);
    EXPECT_EQ(CodePageOfName("ISO-8859-1"), std::nullopt);
    EXPECT_EQ(CodePageOfName("UTF8"), std::nullopt);
    EXPECT_EQ(CodePageOfName(""), std::nullopt);
}

// Without a byte order mark, a text counts as UTF-8 only if it is valid throughout and has at
// least one sequence of several bytes; everything else here falls back to Windows-1252. Bytes
// after a Ctrl-Z (1A) have no say: the lone FC behind it does not spoil the valid ü before it, and
// a valid ü behind it does not rescue a lone FC before it.
TEST(TextEncoding, Utf8IsDetectedWithOrWithoutByteOrderMark) {
    struct Case {
        std::string_view bytes;
        TextEncoding detected;
    };
    // In the last two rows 17 letters come first, so the byte to be noticed lies just past two
    // steps of eight. In the last one the valid ä at the end does not make up for the lone E4.
    const Case cases[] = {
        {"", TextEncoding::Windows1252},
        {"VN000100abc", TextEncoding::Windows1252},  // ASCII alone: no sequence of several bytes
        {"\xEF\xBB\xBF", TextEncoding::Utf8},
        {"\xEF\xBB\xBFM\xFCller", TextEncoding::Utf8},  // a byte order mark decides
        {"M\xC3\xBCller", TextEncoding::Utf8},
        {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x90\x84", TextEncoding::Utf8},
        {"M\xFCller", TextEncoding::Windows1252},
        {"M\xC3\xBCller M\xFCller", TextEncoding::Windows1252},  // one byte no UTF-8
        {"\xC3", TextEncoding::Windows1252},                     // a cut sequence
        {"\xC0\xAF", TextEncoding::Windows1252},                 // an overlong form
        {"\xED\xA0\x80", TextEncoding::Windows1252},             // a surrogate
        {"\xF4\x90\x80\x80", TextEncoding::Windows1252},         // beyond U+10FFFF
        {"M\xC3\xBCller\x1A\xFC", TextEncoding::Utf8},           // a Ctrl-Z ends the file
        {"M\xFCller\x1A\xC3\xBC", TextEncoding::Windows1252},
        // German Windows-1252 words: an umlaut or ß before a letter is no UTF-8 sequence.
        {"Gr\xFC\xDF"
         "e \xC4pfel \xD6l Stra\xDF"
         "e",
         TextEncoding::Windows1252},
        // Long ASCII runs around a sequence, past the eight-byte steps.
        {"abcdefghijklmnopq\xC3\xA4rstuvwxyz0123456789", TextEncoding::Utf8},
        {"abcdefghijklmnopq\xE4rstuvwxyz0123456789\xC3\xA4", TextEncoding::Windows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(DetectTextEncoding(c.bytes), c.detected);
    }
}

// The two answers differ for ASCII, which is valid but has no sequence of several bytes. Invalid
// text is never reported as multi-byte, even if it holds a complete sequence, as the ö before the
// cut-off C3 shows.
TEST(TextEncoding, Utf8IsValidOrMultiByteByOneScan) {
    const struct {
        std::string_view bytes;
        bool valid;
        bool multiByte;
    } cases[] = {
        {"", true, false},
        {"ASCII only, longer than eight bytes", true, false},
        {"J\xC3\xB6rg", true, true},
        {"long ASCII run before it: \xE2\x82\xAC", true, true},
        {"J\xF6rg", false, false},                // Windows-1252
        {"ok \xC3\xB6 then \xC3", false, false},  // cut off at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(IsMultiByteUtf8(c.bytes), c.multiByte);
    }
}

// A line with valid sequences of several bytes is read as UTF-8 whatever the file's encoding. Any
// other line takes the file's encoding, with one exception: a line that is no valid UTF-8 in a
// UTF-8 file is read as Windows-1252.
TEST(TextEncoding, EachLineOfAMixedFileIsReadInItsOwnCodePage) {
    using enum TextEncoding;
    struct Case {
        const char* line;
        TextEncoding file;
        TextEncoding expected;
    };
    const Case cases[] = {
        {"VN000100Maier", Windows1252, Windows1252},  // ASCII: the file's
        {"VN000100Maier", Utf8, Utf8},
        {"VN000100J\xC3\xB6rg", Windows1252, Utf8},  // UTF-8 in a single-byte file
        {"VN000100J\xC3\xB6rg", Iso885915, Utf8},
        {"VN000100J\xC3\xB6rg", Windows1250, Utf8},
        {"VN000100J\xC3\xB6rg", Utf8, Utf8},
        {"VN000100M\xFCller", Windows1252, Windows1252},  // no UTF-8: the file's
        {"VN000100M\xFCller", Windows1250, Windows1250},
        {"VN000100M\xFCller", Utf8, Windows1252},                     // no UTF-8 in a UTF-8 file
        {"VN000100J\xC3\xB6rg M\xFCller", Windows1252, Windows1252},  // one bad byte: not UTF-8
        {"VN000100J\xC3\xB6rg M\xFCller", Utf8, Windows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(EncodingOfLine(c.line, c.file), c.expected);
    }
}

// The return value tells whether every character had a byte in the code page. On false the text is
// appended all the same, with a question mark for each character that is lacking.
TEST(TextEncoding, SingleByteCodePagesEncodeWhatTheyHold) {
    for (TextEncoding codePage :
         {TextEncoding::Windows1252, TextEncoding::Iso885915, TextEncoding::Windows1250}) {
        SCOPED_TRACE(CodePageName(codePage));
        std::string all;
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
        std::string back;
        EXPECT_TRUE(AppendEncodedSingleByte(back, DecodeSingleByte(all, codePage), codePage));
        EXPECT_EQ(back, all);
    }
    // ISO-8859-15 has ó and ä but neither Ł nor ź, so two question marks are put in. The third is
    // the one from the text itself.
    std::string out;
    EXPECT_FALSE(AppendEncodedSingleByte(out, "Łódź ä?", TextEncoding::Iso885915));
    EXPECT_EQ(out,
              "?\xF3"
              "d? \xE4?");
    // The function appends to what is there, so the string is emptied between the checks.
    out.clear();
    // A question mark that belongs to the text is no replacement, and the result stays true.
    EXPECT_TRUE(AppendEncodedSingleByte(out, "Łódź?", TextEncoding::Windows1250));
    EXPECT_EQ(out,
              "\xA3\xF3"
              "d\x9F?");
    out.clear();
    EXPECT_FALSE(AppendEncodedSingleByte(out, "Łódź", TextEncoding::Windows1252));
}

// A reference holds the code point in decimal: ł is U+0142, hence &#322;, and 😀 is U+1F600, hence
// a single &#128512; and not two surrogates. € and ä have bytes in Windows-1252 and are written as
// these.
TEST(TextEncoding, LackingCharactersCanBecomeCharacterReferences) {
    std::string out;
    AppendEncodedWindows1252(out, "Michał Łódź € 😀 ä", LackingCharacter::CharacterReference);
    EXPECT_EQ(out,
              "Micha&#322; &#321;\xF3"
              "d&#378; \x80 &#128512; \xE4");
}

}  // namespace hofblick
