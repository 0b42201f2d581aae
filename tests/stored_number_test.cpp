// The one reading of a numeric field's text as a number.
#include <gtest/gtest.h>

#include "adis/stored_number.h"

namespace hofblick {

// Runs a table of field texts through ReadStoredNumber and ShapeOfStoredNumber, checking that both
// accept the same texts and that an accepted one yields the expected digits, sign and decimals.
TEST(StoredNumber, ReadsDigitsSignsAndDecimalSigns) {
    struct Case {
        std::string_view text;
        // Counts only when the text has no decimal sign: "001234" with 2 gives digits 1234 and 2
        // decimals, so 12.34. A negative count such as -1 gives 0 decimals.
        int definedDecimals;
        bool isNumber;
        // Leading zeros are dropped but trailing ones stay, so "12,50" gives 1250. A zero value
        // leaves this empty, so empty digits alone do not mean a rejected text.
        std::string digits;
        bool negative;
        int decimals;
        bool decimalSign;
    };
    const Case cases[] = {
        {"001234", 2, true, "1234", false, 2, false},
        {"0000", 0, true, "", false, 0, false},
        {"-00123", 2, true, "123", true, 2, false},
        {"-000", 1, true, "", false, 1, false},  // no negative zero
        {"12", -1, true, "12", false, 0, false},
        {"0.00", 2, true, "", false, 2, true},
        {"12.5", 2, true, "125", false, 1, true},  // the written sign decides
        {"12,50", 0, true, "1250", false, 2, true},
        {".5", 0, true, "5", false, 1, true},
        {"7.", 3, true, "7", false, 0, true},
        {"-1.25", 0, true, "125", true, 2, true},
        {"", 0, false, "", false, 0, false},
        {"-", 0, false, "", false, 0, false},
        {".", 0, false, "", false, 0, false},
        {"+12", 0, false, "", false, 0, false},
        {"12-", 0, false, "", false, 0, false},
        {"1.2.3", 0, false, "", false, 0, false},
        {"1 2", 0, false, "", false, 0, false},
        {"12a4", 0, false, "", false, 0, false},
        {"1e5", 0, false, "", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<StoredNumber> number = ReadStoredNumber(c.text, c.definedDecimals);
        // The shape, found without building the number, agrees with the number read.
        EXPECT_EQ(ShapeOfStoredNumber(c.text), !c.isNumber      ? StoredNumberShape::None
                                               : c.decimalSign ? StoredNumberShape::WithDecimalSign
                                                               : StoredNumberShape::Digits);
        // A mismatch ends the whole test here, leaving later cases unchecked. Texts rejected as
        // expected skip the field checks, having no number to read.
        ASSERT_EQ(number.has_value(), c.isNumber);
        if (!number) continue;
        EXPECT_EQ(number->digits, c.digits);
        EXPECT_EQ(number->negative, c.negative);
        EXPECT_EQ(number->decimals, c.decimals);
        EXPECT_EQ(number->decimalSign, c.decimalSign);
    }
}

}  // namespace hofblick
