// Display text of field values by element type.
#include <gtest/gtest.h>

#include "adis/element_dictionary.h"
#include "adis/value_format.h"
#include "tests/test_support.h"

namespace {

class ValueFormat : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadDictionary({"000001A  Text", "000002D  Datum", "000003N  Zahl", "000004Z  Zeit",
                        "000005C12Code", "000006H  Kopf", "000007S  Stier", "000008B  Betrieb",
                        "000009M  Ohrmarke"});
    }
};

struct Case {
    std::uint32_t element;
    std::int32_t lange;
    std::int32_t auflosung;
    std::string_view value;
    std::string_view expected;
};

}  // namespace

TEST_F(ValueFormat, ByElementType) {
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
        {3, 6, 0, "001234", "  1234"},
        {3, 6, 2, "      ", "  0,00"},
        {3, 3, 0, "   ", "  0"},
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
        SCOPED_TRACE(std::string(c.value) + " as element " + std::to_string(c.element));
        const TADEDDefinition definition{c.element, c.lange, c.auflosung};
        EXPECT_EQ(FormatElementValue(definition, c.value, foDecodeEarTags), c.expected);
    }
}

TEST_F(ValueFormat, EarTagsInTheirNationalForm) {
    const Case cases[] = {
        {9, 15, 0, "276000912345678", "DE 09 123 45678"},
        {9, 15, 0, "  276000912345678", "DE 09 123 45678"},
        {9, 15, 0, "de 09 123 45678", "DE 09 123 45678"},
        {9, 15, 0, "250001234567890", "FR 123 456 7890"},
        {9, 15, 0, "999000000000001", "999000000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const TADEDDefinition definition{c.element, c.lange, c.auflosung};
        EXPECT_EQ(FormatElementValue(definition, c.value, foDecodeEarTags), c.expected);
        EXPECT_EQ(FormatElementValue(definition, c.value, 0),
                  std::string(c.value).substr(c.value.find_first_not_of(' ')));
    }
}
