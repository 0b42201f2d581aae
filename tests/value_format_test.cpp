// Display text of field values by element type.
#include <gtest/gtest.h>

#include "adis/element_dictionary.h"
#include "adis/value_format.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "lom/lom_coder.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Checks how stored field values turn into display text, with the element type looked up by number
// in a small constant dictionary. Tables of cases go through Format, which builds the text from
// UTF-8, then stores the same value in Windows-1252 and expects the same characters and the same
// width. The ear tag tests add the option that turns the national form off and a comparison with
// what EncodeLom and DecodeLom give. The tests share no changing state, so their order does not
// matter.
class ValueFormat : public ::testing::Test {
  protected:
    const ElementDictionary dictionary_ = Dictionary(
        {"000001A  Text", "000002D  Datum", "000003N  Zahl", "000004Z  Zeit", "000005C12Code",
         "000006H  Kopf", "000007S  Stier", "000008B  Betrieb", "000009M  Ohrmarke"});

    // The display text of a value of the case's element, and a check that the width found
    // without building the text agrees with it, in both encodings of a file.
    std::string Format(std::uint32_t element, std::int32_t length, std::int32_t decimals,
                       std::string_view value, FormatOptions options = {}) const {
        // A number the dictionary lacks, such as 4711, must still yield a type here; its case
        // expects the value to be shown as trimmed text.
        const ElementType type = dictionary_.TypeOf(element);
        const FieldDefinition field{element, length, decimals};
        const std::string text = FormatElementValue(type, field, value, options);
        // The width counts characters, not bytes: an umlaut takes two bytes in UTF-8 but counts
        // once.
        EXPECT_EQ(DisplayWidth(type, field, value, TextEncoding::Utf8, options),
                  CodePointCount(text));
        // The second pass reads the value as a Windows-1252 file would hold it, so test values
        // should keep to characters that this code page has.
        const std::string stored = EncodeWindows1252(value);
        std::string shown;
        AppendDisplayValue(shown, TextEncoding::Windows1252, type, field, stored,
                           TextEncoding::Windows1252, options);
        EXPECT_EQ(shown, EncodeWindows1252(text));
        // Each character is one byte in Windows-1252, so the byte count is the expected width.
        EXPECT_EQ(DisplayWidth(type, field, stored, TextEncoding::Windows1252, options),
                  shown.size());
        return text;
    }
};

struct Case {
    std::uint32_t element;
    std::int32_t length;
    std::int32_t decimals;
    std::string_view value;
    std::string_view expected;
};

}  // namespace

// Dates and times are cut at fixed positions, not checked against a calendar: "202412" lacks its
// day and gives ".12.2024", blanks leave only the separators, and digits after the eighth are
// dropped.
TEST_F(ValueFormat, ByElementType) {
    // Numbers lose leading zeros and are right-aligned to the field length: "001234" with length 6
    // and two decimals gives " 12,34". The length is only a minimum, as "0005" with three decimals
    // gives "0,005" in a field of four. A sign or an inner blank leaves a number as stored. The
    // long values lie around and beyond the 64-bit limit and must keep every digit.
    const Case cases[] = {
        // text types and unknown elements: trimmed
        {1, 10, 0, "  ab c  ", "ab c"},
        {5, 3, 0, " 12", "12"},
        {6, 4, 0, "ADIS", "ADIS"},
        {8, 15, 0, "276091234567890", "276091234567890"},
        {4711, 8, 2, "  00001234", "00001234"},
        {1, 5, 0, "     ", ""},
        {1, 5, 0, "\tx\x01", "x"},
        // dates yyyymmdd
        {2, 8, 0, "20241231", "31.12.2024"},
        {2, 8, 0, "        ", ".."},
        {2, 8, 0, "202412", ".12.2024"},
        {2, 8, 0, "2024ab31", "31.ab.2024"},
        {2, 8, 0, "2024123199", "31.12.2024"},
        // times hhmmss
        {4, 6, 0, "134502", "13:45:02"},
        {4, 4, 0, "1345", "13:45:"},
        {4, 6, 0, "      ", "::"},
        // decimal numbers
        {3, 6, 2, "001234", " 12,34"},
        {3, 6, 2, "000000", "  0,00"},
        {3, 6, 0, "000000", "     0"},
        {3, 6, 0, "001234", "  1234"},
        {3, 6, 2, "      ", ""},
        {3, 3, 0, "   ", ""},
        {3, 4, 3, "0005", "0,005"},
        {3, 3, 3, "5", "0,005"},
        {3, 2, 2, "99", "0,99"},
        {3, 1, 0, "12345", "12345"},
        {3, 6, 2, "-01234", "-01234"},
        {3, 6, 2, "12 34", "12 34"},
        {3, 6, 2, "+1234", "+1234"},
        {3, 25, 2, "1234567890123456789012", "  12345678901234567890,12"},
        {3, 30, 4, "99999999999999999999999999", "   9999999999999999999999,9999"},
        {3, 20, 9, "9223372036854775808", "9223372036,854775808"},
        // bull numbers
        {7, 12, 0, "000012345678", "12345678"},
        {7, 12, 0, "000000000000", "0"},
        {7, 12, 0, "DE0012345678", "DE0012345678"},
        {7, 6, 0, "-00042", "-42"},
        {7, 20, 0, "9223372036854775807", "9223372036854775807"},
        {7, 20, 0, "9223372036854775808", "9223372036854775808"},
        {7, 20, 0, "-9223372036854775808", "-9223372036854775808"},
        // ear tags: rejected ones stay as stored (trimmed)
        {9, 15, 0, " kein Tag ", "kein Tag"},
        {9, 15, 0, "", ""},
    };
    for (const Case& c : cases) {
        // The element belongs in the trace because the same value differs by type: six blanks give
        // "::" as a time but nothing as a number.
        SCOPED_TRACE(std::string(c.value) + " as element " + std::to_string(c.element));
        EXPECT_EQ(Format(c.element, c.length, c.decimals, c.value), c.expected);
    }
}

TEST_F(ValueFormat, EarTagsInTheirNationalForm) {
    const Case cases[] = {
        {9, 15, 0, "276000912345678", "DE 09 123 45678"},
        {9, 15, 0, "  276000912345678", "DE 09 123 45678"},
        {9, 15, 0, "de 09 123 45678", "DE 09 123 45678"},
        {9, 15, 0, "250001234567890", "FR 123 456 7890"},
        {9, 15, 0, "999000000000001", "999000000000001"},
        {9, 15, 0, "040000123456289", "AT 123 456 289"},  // a stored form, taken as it stands
        {9, 15, 0, "401234561893456", "AT 123 456 189"},  // no stored form: read with its prefix
        {9, 15, 0, "10000012345678", "BG 12 345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Format(c.element, c.length, c.decimals, c.value), c.expected);
        // With the option off, the stored text appears without its leading blanks. A value of
        // blanks alone cannot join this table, since substr would throw on npos.
        EXPECT_EQ(Format(c.element, c.length, c.decimals, c.value, FormatOptions{false}),
                  std::string(c.value).substr(c.value.find_first_not_of(' ')));
    }
}

// Stored 14- and 15-digit ear tags take a shorter way to their display text; it must give what
// encoding and decoding give.
TEST_F(ValueFormat, StoredEarTagsShowWhatTheCodecMakesOfThem) {
    std::vector<std::string> values = {"276000912345678", "27600091234567",  "040000342617258",
                                       "040000342617208", "372001234567890", "930000000001234",
                                       "930456976123401", "910010012345678", "921123456700035",
                                       "920001123456789", "999000000000001", "000000000000001",
                                       "276999999999999", "442000001234567", "752012345678903"};
    // Pseudo-random numbers under every country code, and under the alternative codes.
    std::uint64_t state = 12345;
    const std::uint64_t codes[] = {40,  56,  276, 208, 246, 250, 300, 372, 380, 442, 528, 620,
                                   724, 752, 826, 100, 196, 203, 233, 348, 440, 428, 470, 616,
                                   642, 705, 703, 756, 910, 915, 920, 921, 922, 930, 999};
    for (int i = 0; i < 3000; ++i) {
        // The fixed start value makes each run test the same numbers; unsigned overflow wraps by
        // definition.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift drops the low bits, which repeat soonest in such a generator, and the
        // remainder leaves at most twelve digits, so the country code above them stays intact.
        const std::uint64_t national = (state >> 20) % 1'000'000'000'000ull;
        const std::uint64_t number = codes[i % std::size(codes)] * 1'000'000'000'000ull + national;
        std::string text = std::to_string(number);
        // Only codes 40 and 56 give 14 digits. The list has 35 codes, an odd number, so each code
        // meets even and odd rounds: 40 comes unpadded at i = 0 and padded at i = 35.
        values.push_back(text.size() < 15 && i % 2 ? std::string(15 - text.size(), '0') + text
                                                   : text);
    }
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        const LomEncoding encoding = EncodeLom(v);
        // DecodeLom gets the number filled up to 15 digits. A rejected value is expected
        // unchanged, which works because no value here has blanks around it.
        const std::string expected =
            encoding.result == LomResult::Ok ? DecodeLom(PadLeft(15, "0", encoding.number)) : v;
        EXPECT_EQ(Format(9, 15, 0, v), expected);
    }
}

}  // namespace hofblick
