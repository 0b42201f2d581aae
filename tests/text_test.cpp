// Text helpers of every layer: digits, padding, grouped numbers, filled-in messages, reading
// decimal numbers and line breaks.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace hofblick {

namespace {

// An empty text passes, as it has no character that is not a digit. A caller that needs a number
// must check for emptiness itself; ReadDecimal refuses an empty text.
TEST(Text, IsDigits) {
    EXPECT_TRUE(IsDigits(""));
    EXPECT_TRUE(IsDigits("0123456789"));
    EXPECT_FALSE(IsDigits("12a"));
    EXPECT_FALSE(IsDigits("1 2"));
}

// Groups of three are counted from the right, so the first may be shorter: 65535 gives "65.535".
// The largest 64-bit value has 20 digits and takes six dots.
TEST(Text, GroupedNumber) {
    const struct {
        std::uint64_t value;
        const char* expected;
    } cases[] = {
        {0, "0"},       {7, "7"},           {999, "999"},
        {1000, "1.000"}, {65535, "65.535"}, {123456789, "123.456.789"},
        {18446744073709551615u, "18.446.744.073.709.551.615"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.value), c.expected) << c.value;
}

// Inserted arguments are not searched again for placeholders, so a file name holding "%s" appears
// as it is. A placeholder without an argument stays in the text, and "%%" gives one percent sign
// without using up an argument.
TEST(Text, FormatText) {
    const struct {
        const char* format;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"Die Datei %s ist da.", {"a.txt"}, "Die Datei a.txt ist da."},
        {"%s und %s", {"x", "y"}, "x und y"},
        {"100%% von %s", {"z"}, "100% von z"},
        {"%s!", {"%s"}, "%s!"},
        {"%s %s", {"a"}, "a %s"},
        {"Ä %s\r\rÜ", {"ö"}, "Ä ö\r\rÜ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatText(c.format, c.arguments), c.expected) << c.format;
    }
}

// The first number counts digits plus copies of the padding, not characters: for width 5, the one
// digit of 1 gets four copies of "ab", nine characters in all. A number that is already long
// enough is never cut, and a zero or negative width adds nothing.
TEST(Text, PadLeft) {
    EXPECT_EQ(PadLeft(9, "0", 123), "000000123");
    EXPECT_EQ(PadLeft(2, "0", 123), "123");
    EXPECT_EQ(PadLeft(0, "0", 0), "0");
    EXPECT_EQ(PadLeft(-3, "0", 7), "7");
    EXPECT_EQ(PadLeft(5, "ab", 1), "abababab1");
    EXPECT_EQ(PadLeft(15, "0", UINT64_MAX), "18446744073709551615");
}

// WithCrLf puts a CR before every LF, even where one already stands, so "a\r\nb\r" gets a second
// CR and applying it twice changes the text again. WithLoneCrAsCrLf adds an LF only after a CR
// that has none, and leaves existing CR LF pairs and single LFs alone.
TEST(Text, LineBreaksAsWindowsShowsThem) {
    const struct {
        const char* text;
        const char* withCrLf;
        const char* loneCrAsCrLf;
    } cases[] = {
        {"", "", ""},
        {"a\nb\n", "a\r\nb\r\n", "a\nb\n"},
        {"Datei fehlt.\rBitte angeben.", "Datei fehlt.\rBitte angeben.",
         "Datei fehlt.\r\nBitte angeben."},
        {"a\r\nb\r", "a\r\r\nb\r", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n", "\n\n"},
        {"K\xC3\xA4lber\r", "K\xC3\xA4lber\r", "K\xC3\xA4lber\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WithCrLf(c.text), c.withCrLf);
        EXPECT_EQ(WithLoneCrAsCrLf(c.text), c.loneCrAsCrLf);
    }
}

// Line breaks or escape sequences in a name must not take effect where the message is shown. As a
// backslash is not doubled, the shown form cannot always be turned back into the name.
TEST(Text, NamesInMessagesShowTheirControlCharacters) {
    const struct {
        // A std::string, since a name may hold a NUL byte; that case gives its length of 3, as a
        // plain literal would end at the NUL.
        std::string name;
        std::string shown;
    } cases[] = {
        {"herde.ads", "herde.ads"},
        {"K\xC3\xA4lber/Bericht f\xC3\xBCr Ida.txt", "K\xC3\xA4lber/Bericht f\xC3\xBCr Ida.txt"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {std::string("x\0y", 3), "x\\x00y"},
        {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},
        {"C:\\Daten\\neu.ads", "C:\\Daten\\neu.ads"},  // a backslash stays
        {"a\xC2\x85"
         "b\xE2\x80\xA8"
         "c\xE2\x80\xA9",
         "a\\u0085b\\u2028c\\u2029"},  // C1, separators
        {"\xC2\xA0\xE2\x80\xA6\xC2",
         "\xC2\xA0\xE2\x80\xA6\xC2"},  // no-break space, "…", a cut byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameInMessage(c.name), c.shown);
    }
}

// The limit itself is still accepted. Leading zeros do not count towards the size, however many
// there are. "/" and ":" are the neighbours of "0" and "9" in ASCII, where a range check that is
// off by one would let them in.
TEST(Text, ReadDecimal) {
    EXPECT_EQ(ReadDecimal("18446744073709551615", UINT64_MAX), UINT64_MAX);
    EXPECT_EQ(ReadDecimal("18446744073709551616", UINT64_MAX), std::nullopt);
    EXPECT_EQ(ReadDecimal("2147483647", 2'147'483'647), 2'147'483'647u);
    EXPECT_EQ(ReadDecimal("2147483648", 2'147'483'647), std::nullopt);
    EXPECT_EQ(ReadDecimal("", 10), std::nullopt);
    EXPECT_EQ(ReadDecimal("1A", 100), std::nullopt);
    // Around 19 digits, the most that cannot overflow, and at the limit.
    EXPECT_EQ(ReadDecimal("9999999999999999999", UINT64_MAX), 9'999'999'999'999'999'999u);
    EXPECT_EQ(ReadDecimal("9999999999999999999", 9'999'999'999'999'999'998u), std::nullopt);
    EXPECT_EQ(ReadDecimal("00000000000000000000042", 42), 42u);
    EXPECT_EQ(ReadDecimal("00000000000000000000043", 42), std::nullopt);
    EXPECT_EQ(ReadDecimal("100", 100), 100u);
    EXPECT_EQ(ReadDecimal("101", 100), std::nullopt);
    EXPECT_EQ(ReadDecimal("0", 0), 0u);
    EXPECT_EQ(ReadDecimal("1", 0), std::nullopt);
    EXPECT_EQ(ReadDecimal("12/4", UINT64_MAX), std::nullopt);
    EXPECT_EQ(ReadDecimal("12:4", UINT64_MAX), std::nullopt);
    EXPECT_EQ(ReadDecimal(" 12", UINT64_MAX), std::nullopt);
    // B9 differs from the digit 9 (39) only in its highest bit.
    EXPECT_EQ(ReadDecimal("\xB9"
                          "2",
                          UINT64_MAX),
              std::nullopt);
}

// ReadDecimal against the plain rule (every character a digit, the value within the limit) for
// texts of 1 to 24 characters, some with a byte that is no digit at any place.
TEST(Text, ReadDecimalFollowsThePlainRule) {
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::uint64_t state = 20240312;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, and "% 4" or "% 10" would
        // depend on them.
        return state >> 16;
    };
    const std::uint64_t limits[] = {UINT64_MAX, 0, 9, 999, 99'999'999, 2'147'483'647};
    for (int i = 0; i < 300000; ++i) {
        const std::size_t length = 1 + next() % 24;
        std::string text;
        for (std::size_t j = 0; j < length; ++j)
            text.push_back(static_cast<char>('0' + next() % 10));
        // The random byte may happen to be a digit, so the expected result is worked out below and
        // not assumed to be a refusal.
        if (next() % 4 == 0) text[next() % length] = static_cast<char>(next() % 256);
        const std::uint64_t limit = next() % 2 == 0 ? limits[next() % std::size(limits)]
                                                    : (next() << 32 | next()) >> (next() % 64);
        std::uint64_t value = 0;
        bool digits = true;
        bool over = false;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            const auto d = static_cast<std::uint64_t>(c - '0');
            // Tests value * 10 + d > limit without overflowing. d > limit comes first because
            // limit - d would wrap around. With limit 42 and value 4, the digit 2 passes, as 40 /
            // 10 is 4, while 3 does not, as 39 / 10 is 3.
            if (over || d > limit || value > (limit - d) / 10) {
                // The flag has to stick, as value stays unchanged here: with limit 42, "430" would
                // otherwise skip the 3 and end as 40.
                over = true;
            } else {
                value = value * 10 + d;
            }
        }
        const std::optional<std::uint64_t> expected =
            digits && !over ? std::optional<std::uint64_t>(value) : std::nullopt;
        ASSERT_EQ(ReadDecimal(text, limit), expected) << text << " up to " << limit;
    }
}

}  // namespace

}  // namespace hofblick
