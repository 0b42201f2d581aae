// National ear-tag formats: one table per country of typed texts with the expected result code,
// LomNumber and printed form, round trips, check digits and the edges of every printed range.
// Check digits in the rows were worked out by hand from the weights of each country.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lom/lom_coder.h"
#include "lom/lom_countries.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

using enum LomResult;

// A row is a promise in both directions: what the typed text encodes to, and what that number
// prints as. Several rows may share one number, since leading zeros, repeated digits and numeric
// prefixes all shrink to the same stored value.
struct EncodeCase {
    const char* text;
    LomResult result;
    LomNumber number;     // 0 for a failure
    const char* printed;  // the printed form of `number`; nullptr for a failure
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EncodeCase. Without it a failing row would be shown as raw bytes instead of the text that was
// typed. It streams the text unchecked, so a row needs a non-null text.
void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Holds no state of its own. Each INSTANTIATE_TEST_SUITE_P below feeds one table into it, and a
// row's index becomes part of the test name, so a row inserted in the middle renames those behind
// it.
class LomEncodeTest : public testing::TestWithParam<EncodeCase> {};

// Encodes the text, prints the number and encodes the printed form again.
TEST_P(LomEncodeTest, EncodesPrintsAndEncodesAgain) {
    const EncodeCase& c = GetParam();
    // Result and number are compared as one value, so a failing text must also come back with the
    // number 0; a half-built number beside an error code fails the row.
    EXPECT_EQ(EncodeLom(c.text), (LomEncoding{c.result, c.number}));
    // Failure rows have to stop here: they have no number to print, and comparing a std::string
    // with their null `printed` would be undefined.
    if (c.result != Ok) return;
    const std::string printed = DecodeLomNumber(c.number);
    EXPECT_EQ(printed, c.printed);
    // The printed form, with its country letters, blanks and hyphens, must itself be valid input.
    // For AT0123456189 this second pass encodes "AT 123 456 189", a text that differs from the
    // typed one but must give the same number.
    EXPECT_EQ(EncodeLom(printed), (LomEncoding{Ok, c.number})) << printed;
}

// Austria: S = 2(d1+d3+d5+d8) + (d2+d4+d6+d9), check digit d7 = S mod 9 (9 for 0).
// 123456?89: S = 2*17 + 21 = 55 -> 1. 100000?07: S = 2 + 7 = 9 -> 9.
constexpr EncodeCase kAT[] = {
    {"AT 123 456 189", Ok, 40000123456189, "AT 123 456 189"},
    {"AT1234561893456", Ok, 40000123456189, "AT 123 456 189"},  // extended, repeats 3..6
    {"AT0123456189", Ok, 40000123456189, "AT 123 456 189"},     // leading zero cut
    {"AT0000123456189", Ok, 40000123456189, "AT 123 456 189"},  // 13 digits cut to nine
    {"AT100000907", Ok, 40000100000907, "AT 100 000 907"},      // S mod 9 = 0 gives 9
    {"040123456189", Ok, 40000123456189, "AT 123 456 189"},     // numeric prefix 040
    {"AT1234561893457", RepeatedDigitsDiffer, 0, nullptr},
    {"AT123456289", CheckDigitWrong, 0, nullptr},
    {"AT123456089", CheckDigitWrong, 0, nullptr},  // a check digit 0 never passes
    {"AT12345618", WrongLength, 0, nullptr},
    {"AT12345618901", WrongLength, 0, nullptr},
    {"AT12345618934567", TooLong, 0, nullptr},
    {"AT12345618A", WrongFormat, 0, nullptr},
    {"040", WrongFormat, 0, nullptr},  // nothing behind the country code
};
// The stored number is the country code times 10^12 plus the national part: 40 * 10^12 + 123456189
// = 40000123456189. The literals leave out the zero of 040 because a leading 0 would make them
// octal. Thirteen digits can be read two ways, as zeros in front or as the extended form with four
// repeated digits; the rows hold one text for each.
INSTANTIATE_TEST_SUITE_P(AT, LomEncodeTest, testing::ValuesIn(kAT));

// Belgium: over e1..e8 behind the check digit, S = 3,2,7,6,5,4,3,2 weighted, check |S mod 11 - 9|.
// 12345678: S = 138, r = 6 -> 3. 12345674: r = 9 -> 0. 00000019: r = 10 -> 1. 12345679: r = 8 -> 1.
constexpr EncodeCase kBE[] = {
    {"BE 3 1234 5678", Ok, 56000312345678, "BE 3 1234 5678"},
    {"BE12345674", Ok, 56000012345674, "BE 0 1234 5674"},  // check digit 0 may be left out
    {"BE012345674", Ok, 56000012345674, "BE 0 1234 5674"},
    {"BE100000019", Ok, 56000100000019, "BE 1 0000 0019"},
    {"BE112345679", Ok, 56000112345679, "BE 1 1234 5679"},
    {"056312345678", Ok, 56000312345678, "BE 3 1234 5678"},
    {"BE12345678", CheckDigitMissing, 0, nullptr},
    {"BE412345678", CheckDigitWrong, 0, nullptr},
    {"BE1234567", WrongLength, 0, nullptr},
    {"BE1234567890", TooLong, 0, nullptr},
    {"BE31234567X", WrongFormat, 0, nullptr},
};
// Eight digits pass only if the check digit works out as 0. 12345674: S = 130, 130 mod 11 = 9, |9
// - 9| = 0, so it is accepted as 0 1234 5674. 12345678 needs a 3 and gives CheckDigitMissing,
// while a wrong digit that is present gives CheckDigitWrong. The encoder must not fill in a
// nonzero digit here, unlike the one for Luxembourg.
INSTANTIATE_TEST_SUITE_P(BE, LomEncodeTest, testing::ValuesIn(kBE));

// Ten digits count, and the first two are checked: the rows accept 01, 03, 12, 16, 20 and 22 and
// refuse 17, 19 and 23. Longer texts pass only if the surplus digits in front are zeros:
// 000123456789 shrinks to 0123456789, but 100123456789 is WrongFormat and 10123456789 WrongLength.
// A text without country letters or code is taken as German.
constexpr EncodeCase kDE[] = {
    {"DE 01 234 56789", Ok, 276000123456789, "DE 01 234 56789"},
    {"DE000123456789", Ok, 276000123456789, "DE 01 234 56789"},
    {"DE01234567890", Ok, 276001234567890, "DE 12 345 67890"},
    {"DE1612345678", Ok, 276001612345678, "DE 16 123 45678"},
    {"DE2012345678", Ok, 276002012345678, "DE 20 123 45678"},
    {"DE2212345678", Ok, 276002212345678, "DE 22 123 45678"},
    {"0312345678", Ok, 276000312345678, "DE 03 123 45678"},  // no prefix: German
    {"DE100123456789", WrongFormat, 0, nullptr},
    {"DE10123456789", WrongLength, 0, nullptr},
    {"DE123456789", WrongLength, 0, nullptr},
    {"DE1234567890123", TooLong, 0, nullptr},
    {"DE1712345678", WrongFormat, 0, nullptr},
    {"DE1912345678", WrongFormat, 0, nullptr},
    {"DE2312345678", WrongFormat, 0, nullptr},
    {"DE12345A7890", WrongFormat, 0, nullptr},
    {"276", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(DE, LomEncodeTest, testing::ValuesIn(kDE));

// Two lengths share one number space, nine and eleven digits, and the value alone decides how it
// prints. 00123456789 fits into nine digits and takes the short form; 01234567890 does not and is
// padded to eleven, 012 3456 7890. Ten typed digits are refused, although a ten-digit value can be
// stored.
constexpr EncodeCase kDK[] = {
    {"DK 12345 6789", Ok, 208000123456789, "DK 12345 6789"},
    {"DK 123 4567 8901", Ok, 208012345678901, "DK 123 4567 8901"},
    {"DK00123456789", Ok, 208000123456789, "DK 12345 6789"},
    {"DK01234567890", Ok, 208001234567890, "DK 012 3456 7890"},
    {"DK1234567890", WrongLength, 0, nullptr},
    {"DK12345678", WrongLength, 0, nullptr},
    {"DK123456789012", TooLong, 0, nullptr},
    {"DK1234X6789", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(DK, LomEncodeTest, testing::ValuesIn(kDK));

// Finland: S = (d2+d5+d8) + 3(d3+d6+d9) + 7(d4+d7+d10), check d1 = (10 - S mod 10) mod 10.
// ?123456789: S = 12 + 45 + 126 = 183 -> 7. ?000000010: S = 3 -> 7.
constexpr EncodeCase kFI[] = {
    {"FI 7 123 456 789", Ok, 246007123456789, "FI 7 123 456 789"},
    {"FI71234567896789", Ok, 246007123456789, "FI 7 123 456 789"},  // extended, repeats 7..10
    {"FI07123456789", Ok, 246007123456789, "FI 7 123 456 789"},
    {"FI7000000010", Ok, 246007000000010, "FI 7 000 000 010"},
    {"FI00000000000000", Ok, 246000000000000, "FI 0 000 000 000"},
    {"FI71234567896780", RepeatedDigitsDiffer, 0, nullptr},
    {"FI8123456789", CheckDigitWrong, 0, nullptr},
    {"FI712345678", WrongLength, 0, nullptr},
    {"FI712345678901", WrongLength, 0, nullptr},
    {"FI712345678967890", TooLong, 0, nullptr},
    {"FI712345678A", WrongFormat, 0, nullptr},
};
// The outer mod 10 of the check formula matters for the all-zero row: S = 0 gives 10 - 0 = 10,
// which must become 0. That row also has 14 digits, so it goes through the comparison of the
// repeated digits as well. Twelve digits lie between the plain and the extended length and give
// WrongLength, not TooLong.
INSTANTIATE_TEST_SUITE_P(FI, LomEncodeTest, testing::ValuesIn(kFI));

// No check digit, so only length and digits can fail. Eleven digits pass with a zero in front and
// are TooLong otherwise. With one accepted length the codes are TooShort and TooLong, where
// Finland reports WrongLength for 9 and 12 digits.
constexpr EncodeCase kFR[] = {
    {"FR 123 456 7890", Ok, 250001234567890, "FR 123 456 7890"},
    {"FR01234567890", Ok, 250001234567890, "FR 123 456 7890"},
    {"FR123456789", TooShort, 0, nullptr},
    {"FR12345678901", TooLong, 0, nullptr},
    {"FR12345X7890", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(FR, LomEncodeTest, testing::ValuesIn(kFR));

// Twelve digits, or seventeen when the last five are repeated. Of thirteen digits just one leading
// zero is dropped: 0012345678901 becomes 012345678901, whose own zero is lost in the integer and
// put back by padding when it is printed as 0123 4567 8901.
constexpr EncodeCase kEL[] = {
    {"EL 1234 5678 9012", Ok, 300123456789012, "EL 1234 5678 9012"},
    {"EL12345678901289012", Ok, 300123456789012, "EL 1234 5678 9012"},  // repeats 8..12
    {"EL0012345678901", Ok, 300012345678901, "EL 0123 4567 8901"},
    {"EL12345678901289013", RepeatedDigitsDiffer, 0, nullptr},
    {"EL12345678901", WrongLength, 0, nullptr},
    {"EL1234567890123", WrongLength, 0, nullptr},
    {"EL123456789012890123", TooLong, 0, nullptr},
    {"EL1234567890X2", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(EL, LomEncodeTest, testing::ValuesIn(kEL));

// Ireland, digits: S = 2(d2+d4+d6+d9+d11) + (d1+d3+d5+d7+d10+d12), check d8 = digital root of S.
// 1234567?9012: S = 44 + 18 = 62 -> 8. 1200000?0000: S = 5. 9999999?9999: S = 144 -> 9.
// Letters: S = 9,8,7,6 x letters (A = 1) + 5,4,3,2 x digits, k = 23 - S mod 23, letter k of
// ABCDEFGHJKLMNPQRSTUVWXY. ABCD1234: S = 70 + 30 = 100 -> k 15 = Q; ZZZZ9999: S = 936 -> k 14 = P;
// AAAA0000: S = 30 -> k 16 = R. Stored as 930, ABCD as base 26 (731), the digits and k.
constexpr EncodeCase kIE[] = {
    {"IE 12 34567 8 9012", Ok, 372123456789012, "IE 12 34567 8 9012"},
    {"IE120000050000", Ok, 372120000050000, "IE 12 00000 5 0000"},
    {"IE999999999999", Ok, 372999999999999, "IE 99 99999 9 9999"},
    {"IE0123456789012", Ok, 372123456789012, "IE 12 34567 8 9012"},
    {"IE ABCD 1234 Q", Ok, 930000731123415, "IE ABCD 1234 Q"},
    {"IEZZZZ9999P", Ok, 930456975999914, "IE ZZZZ 9999 P"},
    {"IEAAAA0000R", Ok, 930000000000016, "IE AAAA 0000 R"},
    {"IE123456799012", CheckDigitWrong, 0, nullptr},
    {"IEABCD1234A", CheckDigitWrong, 0, nullptr},
    {"IE12345678901", TooShort, 0, nullptr},
    {"IE1234567890123", TooLong, 0, nullptr},
    {"IEABC12345Q", WrongFormat, 0, nullptr},   // a digit among the letters
    {"IEABCDE234Q", WrongFormat, 0, nullptr},   // a letter among the digits
    {"IEABCD12345", WrongFormat, 0, nullptr},   // no check letter
    {"IEABCD1234QQ", WrongFormat, 0, nullptr},  // neither digits nor nine characters
    {"372", WrongFormat, 0, nullptr},
};
// A letter counts differently in the two sums: A is 1 in the check sum but 0 in base 26, so
// AAAA0000 has S = 30 and yet is stored with index 0. ABCD is 0*17576 + 1*676 + 2*26 + 3 = 731,
// and ZZZZ is 456975, the highest index. The number then holds the index, four digits and two
// places for k: 000731, 1234, 15. As S mod 23 runs from 0 to 22, k lies in 1..23.
INSTANTIATE_TEST_SUITE_P(IE, LomEncodeTest, testing::ValuesIn(kIE));

// Digits alone begin with a three-digit province, and missing digits are filled with zeros behind
// it: 001234567 becomes 001 000 234567. Province letters are replaced by their number, TO by 001
// and VB by 103. The series form is stored as 910 * 10^12 + (10 * province + series) * 10^9 + nine
// digits, with A = 0, B = 1 and C = 2. VB with C gives 1032, which carries into the code:
// 911032999999999. So 910 and 911 have to be decoded as one range.
constexpr EncodeCase kIT[] = {
    {"IT 001234567890", Ok, 380001234567890, "IT 001234567890"},
    {"IT001234567", Ok, 380001000234567, "IT 001000234567"},  // zeros behind the province
    {"IT0012345678", Ok, 380001002345678, "IT 001002345678"},
    {"IT0012345678909", Ok, 380001234567890, "IT 001234567890"},  // 13th digit ignored
    {"ITTO234567890", Ok, 380001234567890, "IT 001234567890"},    // province letters
    {"ITTO12345678", Ok, 380001012345678, "IT 001012345678"},
    {"ITVB123456789", Ok, 380103123456789, "IT 103123456789"},
    {"IT123TO456A789", Ok, 910010123456789, "IT123TO456A789"},  // series form, layout A
    {"ITTO123456A789", Ok, 910010123456789, "IT123TO456A789"},  // layout B
    {"IT 001 TO 002 B 003", Ok, 910011001002003, "IT001TO002B003"},
    {"IT999VB999C999", Ok, 911032999999999, "IT999VB999C999"},
    {"380", TooShort, 0, nullptr},
    {"IT00123456", TooShort, 0, nullptr},
    {"ITTO12345", TooShort, 0, nullptr},
    {"IT00123456789012", TooLong, 0, nullptr},
    {"IT000123456789", UnknownProvince, 0, nullptr},
    {"IT104123456789", UnknownProvince, 0, nullptr},
    {"ITXX123456789", UnknownProvince, 0, nullptr},
    {"IT123XX456A789", UnknownProvince, 0, nullptr},
    {"ITTO12345A", WrongLength, 0, nullptr},
    {"ITTO1234567890123456789", WrongLength, 0, nullptr},  // too many digits for one number
    {"IT123TO456D789", WrongFormat, 0, nullptr},
    {"ITTOA23456A789", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(IT, LomEncodeTest, testing::ValuesIn(kIT));

// Six digits stand alone; eight or nine use the Belgian check formula, which gives 3 for 12345678
// and 0 for 12345674. The digit is put in when it is left out or typed as 0, and any other wrong
// digit is refused. 00123456 has eight digits too, but its two zeros are cut first, so it stays a
// six-digit number without a check digit.
constexpr EncodeCase kLU[] = {
    {"LU 123456", Ok, 442000000123456, "LU 123456"},
    {"LU00123456", Ok, 442000000123456, "LU 123456"},
    {"LU12345678", Ok, 442000312345678, "LU 3 1234 5678"},  // check digit put in front
    {"LU 3 1234 5678", Ok, 442000312345678, "LU 3 1234 5678"},
    {"LU012345678", Ok, 442000312345678, "LU 3 1234 5678"},  // a given 0 is replaced
    {"LU12345674", Ok, 442000012345674, "LU 0 1234 5674"},
    {"LU412345678", CheckDigitWrong, 0, nullptr},
    {"LU1234567", WrongLength, 0, nullptr},
    {"LU1234567890", TooLong, 0, nullptr},
    {"LU12345X", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(LU, LomEncodeTest, testing::ValuesIn(kLU));

// Netherlands: S = 9,3,1,7,9,3,1,7 x d1..d8, check d9 = S mod 10. 12345678?: S = 172 -> 2.
constexpr EncodeCase kNL[] = {
    {"NL 123 456 782", Ok, 528000123456782, "NL 123 456 782"},
    {"NL1234567825678", Ok, 528000123456782, "NL 123 456 782"},  // repeats 5..8
    {"NL000000000", Ok, 528000000000000, "NL 000 000 000"},
    {"NL1234567825679", RepeatedDigitsDiffer, 0, nullptr},
    {"NL123456783", CheckDigitWrong, 0, nullptr},
    {"NL12345678", WrongLength, 0, nullptr},
    {"NL12345678256789", TooLong, 0, nullptr},
    {"NL1234567890", WrongLength, 0, nullptr},
    {"NL12345678A", WrongFormat, 0, nullptr},
};
// Here the check digit is S mod 10 itself, not its complement to 10 as in Finland or Portugal. The
// all-zero number therefore passes with check digit 0, and it must print all nine zeros. The
// extended form has 13 digits, so ten digits without a zero in front are WrongLength rather than
// TooLong.
INSTANTIATE_TEST_SUITE_P(NL, LomEncodeTest, testing::ValuesIn(kNL));

// Portugal: S = 2(d4+d6+d8+d10) + (d3+d5+d7+d9), check d2 = 10 - S mod 10 (0 for 10).
// 1?34567890: S = 36 + 24 = 60 -> 0. 1?39567890: S = 70 -> 0 (d4 changed by 5).
// 1?34567891: S = 38 + 24 = 62 -> 8.
constexpr EncodeCase kPT[] = {
    {"PT 1 0 3456 7890", Ok, 620001034567890, "PT 1 0 3456 7890"},
    {"PT1034567890890", Ok, 620001034567890, "PT 1 0 3456 7890"},  // repeats 8..10
    {"PT9034567890", Ok, 620009034567890, "PT 9 0 3456 7890"},     // d1 is not weighted
    {"PT1039567890", Ok, 620001039567890, "PT 1 0 3956 7890"},
    {"PT1834567891", Ok, 620001834567891, "PT 1 8 3456 7891"},
    {"PT1034567890891", RepeatedDigitsDiffer, 0, nullptr},
    {"PT1134567890", CheckDigitWrong, 0, nullptr},
    {"PT1034567891", CheckDigitWrong, 0, nullptr},
    {"PT103456789", WrongLength, 0, nullptr},
    {"PT103456789012", WrongLength, 0, nullptr},
    {"PT10345678908901", TooLong, 0, nullptr},
    {"PT103456789X", WrongFormat, 0, nullptr},
};
// The row with 39 shows what the sum cannot see: d4 has weight 2, so changing it by 5 moves S by
// 10 and leaves the check digit as it was. Both texts are valid and must keep separate numbers.
// Only three digits are repeated here, which makes the extended form 13 digits long.
INSTANTIATE_TEST_SUITE_P(PT, LomEncodeTest, testing::ValuesIn(kPT));

// Twelve digits without a check digit; a thirteenth is accepted only as a zero in front. The
// national part fills all twelve places, so this country has no value too large to print.
constexpr EncodeCase kES[] = {
    {"ES 1 2 34 5678 9012", Ok, 724123456789012, "ES 1 2 34 5678 9012"},
    {"ES0123456789012", Ok, 724123456789012, "ES 1 2 34 5678 9012"},
    {"ES12345678901", TooShort, 0, nullptr},
    {"ES1234567890123", TooLong, 0, nullptr},
    {"ES12345678901X", WrongFormat, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(ES, LomEncodeTest, testing::ValuesIn(kES));

// Sweden: Luhn over d1..d10, doubling d10, d8, ..., d2 (digit sums of the doubled values).
// 1234567890 -> 3; 0123456789 -> 7; 9999999999 -> 0.
constexpr EncodeCase kSE[] = {
    {"SE 123456-7890-3", Ok, 752012345678903, "SE 123456-7890-3"},
    {"SE1234567897", Ok, 752001234567897, "SE 12345 6789 7"},  // ten digits get a leading 0
    {"SE001234567897", Ok, 752001234567897, "SE 12345 6789 7"},
    {"SE512345678903", Ok, 752012345678903, "SE 123456-7890-3"},  // first of 12 dropped
    {"SE99999999990", Ok, 752099999999990, "SE 999999-9999-0"},
    {"SE12345678904", CheckDigitWrong, 0, nullptr},
    {"SE123456789", WrongLength, 0, nullptr},
    {"SE1234567890123", TooLong, 0, nullptr},
    {"SE1234567890A", WrongFormat, 0, nullptr},
};
// 1234567890: the doubled digits d10, d8, d6, d4, d2 give 0 + 7 + 3 + 8 + 4 = 22, the others 25,
// together 47, so the check digit is 3. Ten typed digits already include the check digit and get a
// 0 in front. That zero also selects the printed form: national parts below 10^10 print as 12345
// 6789 7, larger ones as 123456-7890-3.
INSTANTIATE_TEST_SUITE_P(SE, LomEncodeTest, testing::ValuesIn(kSE));

// Length and leading letters pick one of four stored forms. Twelve digits go under 826. A letter
// code with nine digits goes under 920 with the code's index in the table: AA = 1, ZT = 285, A =
// 286, Z = 310. Seven digits and a final character go under 921, ten digits and a final character
// under 922. That character takes two places, 0..9 as itself and A..Z as 10..35: 1234567-Z is
// stored as 1234567 and 35.
constexpr EncodeCase kUK[] = {
    {"UK 123 4567 89012", Ok, 826123456789012, "UK 123 4567 89012"},
    {"UK AA 1234 56789", Ok, 920001123456789, "UK AA 1234 56789"},
    {"UKZT123456789", Ok, 920285123456789, "UK ZT 1234 56789"},
    {"UK A 1234 56789", Ok, 920286123456789, "UK A 1234 56789"},  // one-letter codes from 286
    {"UKZ123456789", Ok, 920310123456789, "UK Z 1234 56789"},
    {"UK 1234 567-Z", Ok, 921000123456735, "UK 1234 567-Z"},
    {"UK12345675", Ok, 921000123456705, "UK 1234 567-5"},
    {"UK 12345 67890-B", Ok, 922123456789011, "UK 12345 67890-B"},
    {"UK1234567890", WrongFormat, 0, nullptr},  // ten characters must begin with a letter
    {"UK123456789", WrongFormat, 0, nullptr},
    {"UK1234567890123", WrongFormat, 0, nullptr},
    {"UK12345678901A", DigitExpected, 0, nullptr},
    {"UK123456A7", WrongFormat, 0, nullptr},
    {"UK12A45678901", WrongFormat, 0, nullptr},
    {"UKAB12345678C", WrongFormat, 0, nullptr},
    {"UKA12345678B", WrongFormat, 0, nullptr},
    {"UKA1123456789", WrongFormat, 0, nullptr},
    {"UKI123456789", UnknownProvince, 0, nullptr},  // one-letter codes skip I
    {"UKAC123456789", UnknownProvince, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(UK, LomEncodeTest, testing::ValuesIn(kUK));

// The thirteen countries of the shared scheme.
constexpr EncodeCase kShared[] = {
    {"BG 12 345678", Ok, 100000012345678, "BG 12 345678"},
    {"BG012345678", Ok, 100000012345678, "BG 12 345678"},
    {"BG1234567", TooShort, 0, nullptr},
    {"BG123456789", TooLong, 0, nullptr},
    {"BG1234567X", WrongFormat, 0, nullptr},
    {"CY 1 2345 6789", Ok, 196000123456789, "CY 1 2345 6789"},
    {"CY12345678", TooShort, 0, nullptr},
    {"CY1234567890", TooLong, 0, nullptr},
    {"CZ 123456 789", Ok, 203000123456789, "CZ 123456 789"},
    {"CZ12345678", TooShort, 0, nullptr},
    {"CZ1234567890", TooLong, 0, nullptr},
    {"EE 12345 67890", Ok, 233001234567890, "EE 12345 67890"},
    {"EE123456789", TooShort, 0, nullptr},
    {"EE12345678901", TooLong, 0, nullptr},
    {"HU 12 345 6789 0", Ok, 348001234567890, "HU 12 345 6789 0"},
    {"HU12345678906789", Ok, 348001234567890, "HU 12 345 6789 0"},  // repeats 6..9
    {"HU12345678906788", RepeatedDigitsDiffer, 0, nullptr},
    {"HU123456789", WrongLength, 0, nullptr},
    {"HU12345678901", WrongLength, 0, nullptr},
    {"HU123456789067890", TooLong, 0, nullptr},
    {"HU123456789X", WrongFormat, 0, nullptr},
    {"LT 12345678", Ok, 440000012345678, "LT 12345678"},
    {"LT1234567", TooShort, 0, nullptr},
    {"LT123456789", TooLong, 0, nullptr},
    {"LV 12345678 9012", Ok, 428123456789012, "LV 12345678 9012"},
    {"LV12345678901", TooShort, 0, nullptr},
    {"LV1234567890123", TooLong, 0, nullptr},
    {"MT 123456789012", Ok, 470123456789012, "MT 123456789012"},
    {"MT12345678901", TooShort, 0, nullptr},
    {"PL 12 34567 8901 2", Ok, 616123456789012, "PL 12 34567 8901 2"},
    {"PL1234567890123", TooLong, 0, nullptr},
    {"RO12345678", Ok, 642123000045678, "RO 123 0000 45678"},  // "0000" behind the third digit
    {"RO000012345678", Ok, 642123000045678, "RO 123 0000 45678"},
    {"RO 123 4567 89012", Ok, 642123456789012, "RO 123 4567 89012"},
    {"RO1234567", WrongLength, 0, nullptr},
    {"RO123456789", WrongLength, 0, nullptr},
    {"RO1234567890123", TooLong, 0, nullptr},
    {"RO1234567X", WrongFormat, 0, nullptr},
    {"SI123456", Ok, 705000000123456, "SI 00123456"},
    {"SI1234567", Ok, 705000001234567, "SI 01234567"},
    {"SI 12345678", Ok, 705000012345678, "SI 12345678"},
    {"SI12345", WrongLength, 0, nullptr},
    {"SI123456789", TooLong, 0, nullptr},
    {"SK 123456789", Ok, 703000123456789, "SK 123456789"},
    {"SK 123456789012", Ok, 703123456789012, "SK 123456789012"},
    {"SK000123456789", Ok, 703000123456789, "SK 123456789"},
    {"SK1234567890", WrongLength, 0, nullptr},
    {"SK12345678901", WrongLength, 0, nullptr},
    {"SK1234567890123", TooLong, 0, nullptr},
    {"CH 123 4567 8901 2", Ok, 756123456789012, "CH 123 4567 8901 2"},
    {"CH1234567890128901", Ok, 756123456789012, "CH 123 4567 8901 2"},  // repeats 8..11
    {"CH1234567890128902", RepeatedDigitsDiffer, 0, nullptr},
    {"CH12345678901", WrongLength, 0, nullptr},
    {"CH1234567890123", WrongLength, 0, nullptr},
    {"CH12345678901289012", TooLong, 0, nullptr},
    {"CH12345678901X", WrongFormat, 0, nullptr},
};
// Three of these formats fill in zeros or choose between lengths. RO puts four zeros behind the
// third digit of an eight-digit text: 12345678 -> 123 0000 45678. SI pads six or seven digits to
// eight. SK takes nine or twelve digits, and twelve with three zeros in front equal the nine-digit
// number. All countries share one suite name, so the text written by PrintTo tells which one
// failed.
INSTANTIATE_TEST_SUITE_P(Shared, LomEncodeTest, testing::ValuesIn(kShared));

// The largest value each format prints, and the one above it, which shows as 15 digits.
struct DecodeCase {
    // The whole 15-digit number including the country code, not just the national part.
    LomNumber number;
    // Either the country's form or, for a number no format covers, the plain digits padded to 15.
    const char* printed;
};

class LomDecodeTest : public testing::TestWithParam<DecodeCase> {};

// Checks printing only and never encodes the result, because decoding looks at ranges and not at
// check digits. FI 9 999 999 999 is printed although S = 27 + 81 + 189 = 297 asks for a 3 in
// front.
TEST_P(LomDecodeTest, PrintsInsideItsRange) {
    EXPECT_EQ(DecodeLomNumber(GetParam().number), GetParam().printed);
}

constexpr DecodeCase kEdges[] = {
    {40000999999999, "AT 999 999 999"},
    {40001000000000, "040001000000000"},
    {56000999999999, "BE 9 9999 9999"},
    {56001000000000, "056001000000000"},
    {276009999999999, "DE 99 999 99999"},
    {276010000000000, "276010000000000"},
    {208000999999999, "DK 99999 9999"},
    {208001000000000, "DK 010 0000 0000"},
    {208099999999999, "DK 999 9999 9999"},
    {208100000000000, "208100000000000"},
    {246009999999999, "FI 9 999 999 999"},
    {246010000000000, "246010000000000"},
    {250009999999999, "FR 999 999 9999"},
    {250010000000000, "250010000000000"},
    {300999999999999, "EL 9999 9999 9999"},
    {372999999999999, "IE 99 99999 9 9999"},
    {930456975999923, "IE ZZZZ 9999 Y"},
    {930456976000001, "930456976000001"},  // six digits beyond four letters
    {930000731123400, "930000731123400"},  // check-letter index 0
    {930000731123424, "930000731123424"},  // check-letter index 24
    {380999999999999, "IT 999999999999"},
    {911032999999999, "IT999VB999C999"},
    {910013123456789, "910013123456789"},  // series digit 3
    {910000123456789, "910000123456789"},  // province 000
    {911040123456789, "911040123456789"},  // province 104
    {442000000999999, "LU 999999"},
    {442000001000000, "LU 0 0100 0000"},
    {442000999999999, "LU 9 9999 9999"},
    {442001000000000, "442001000000000"},
    {528000999999999, "NL 999 999 999"},
    {528001000000000, "528001000000000"},
    {620009999999999, "PT 9 9 9999 9999"},
    {620010000000000, "620010000000000"},
    {724999999999999, "ES 9 9 99 9999 9999"},
    {752009999999999, "SE 99999 9999 9"},
    {752010000000000, "SE 100000-0000-0"},
    {752099999999999, "SE 999999-9999-9"},
    {752100000000000, "752100000000000"},
    {826999999999999, "UK 999 9999 99999"},
    {920310999999999, "UK Z 9999 99999"},
    {920311000000000, "920311000000000"},
    {920000123456789, "920000123456789"},
    {921000999999935, "UK 9999 999-Z"},
    {921000999999936, "921000999999936"},  // no character for 36
    {921001000000000, "921001000000000"},
    {922999999999935, "UK 99999 99999-Z"},
    {922999999999936, "922999999999936"},
    {923000000000001, "923000000000001"},
    {929999999999999, "929999999999999"},
    {100000099999999, "BG 99 999999"},
    {100000100000000, "100000100000000"},
    {196000999999999, "CY 9 9999 9999"},
    {196001000000000, "196001000000000"},
    {203000999999999, "CZ 999999 999"},
    {203001000000000, "203001000000000"},
    {233009999999999, "EE 99999 99999"},
    {233010000000000, "233010000000000"},
    {348009999999999, "HU 99 999 9999 9"},
    {348010000000000, "348010000000000"},
    {440000099999999, "LT 99999999"},
    {440000100000000, "440000100000000"},
    {428999999999999, "LV 99999999 9999"},
    {470999999999999, "MT 999999999999"},
    {616999999999999, "PL 99 99999 9999 9"},
    {642999999999999, "RO 999 9999 99999"},
    {705000099999999, "SI 99999999"},
    {705000100000000, "705000100000000"},
    {703000999999999, "SK 999999999"},
    {703001000000000, "SK 001000000000"},
    {703999999999999, "SK 999999999999"},
    {756999999999999, "CH 999 9999 9999 9"},
};
// Without the padding to 15 digits the Austrian and Belgian fallbacks would lose the zero of their
// code. DK, LU, SE and SK also have an inner edge where the printed form changes, for instance
// from SE 99999 9999 9 to SE 100000-0000-0 at 10^10. Countries whose national part may be twelve
// nines have no row above it, since one more would belong to the next country code.
INSTANTIATE_TEST_SUITE_P(Edges, LomDecodeTest, testing::ValuesIn(kEdges));

// Decoders whose range is every national part still print nothing beyond 12 digits.
TEST(LomDecoders, PrintNothingBeyondTwelveDigits) {
    // 10^12 is the first national part with 13 digits. Inside a whole number it would carry into
    // the country code, so this edge can only be tested by calling the decoders directly.
    constexpr std::uint64_t kBeyond = 1'000'000'000'000;
    using enum LomCountry;
    // EL and ES are decoded by the shared scheme as well, although their encoding rows stand in
    // tables of their own.
    for (const LomCountry country : {EL, ES, LV, MT, PL, RO, SK, CH}) {
        EXPECT_EQ(DecodeLomBySharedScheme(country, kBeyond), "");
        // The counterpart just below the limit: 999999999999 must still print, or a decoder that
        // returned nothing at all would pass. The exact texts are in kEdges.
        EXPECT_NE(DecodeLomBySharedScheme(country, kBeyond - 1), "");
    }
    // This decoder takes the national part and the whole number. The first call has a valid code
    // but too large a part, the second a small part under 373, which is neither 372 nor 930. An
    // empty string means that no format fits.
    EXPECT_EQ(DecodeLomIE(kBeyond, 372'000'000'000'000), "");
    EXPECT_EQ(DecodeLomIE(5, 373'000'000'000'005), "");
}

struct CheckCase {
    // All check routines share this signature, so one table can drive them. An empty optional
    // means the text does not fit, which keeps it apart from a valid check digit 0.
    std::optional<int> (*routine)(std::string_view);
    const char* text;
    std::optional<int> expected;
};

// What a routine gives a text of another length or shape.
constexpr std::optional<int> kNoDigit = std::nullopt;

// The routines return the digit that should be there and do not compare it with the one in the
// text. CheckDigitFI gives 7 for 0123456789 although the text begins with 0, and the IE row with
// only d8 = 9 gives 0. BE takes the digits with or without the check digit, SE only without it.
// 00000014 reaches the top of the Belgian range: S = 3 + 8 = 11, r = 0, |0 - 9| = 9. CheckLetterIE
// returns the position k, counted from 1, not the letter.
TEST(LomCheckDigits, ByHand) {
    const CheckCase cases[] = {
        {CheckDigitAT, "123456189", 1},          {CheckDigitAT, "100000907", 9},
        {CheckDigitAT, "12345618", kNoDigit},    {CheckDigitAT, "1234561890", kNoDigit},
        {CheckDigitBE, "12345678", 3},           {CheckDigitBE, "312345678", 3},
        {CheckDigitBE, "12345674", 0},           {CheckDigitBE, "00000019", 1},
        {CheckDigitBE, "12345679", 1},           {CheckDigitBE, "00000014", 9},
        {CheckDigitBE, "1234567", kNoDigit},     {CheckDigitBE, "1234567890", kNoDigit},
        {CheckDigitFI, "0123456789", 7},         {CheckDigitFI, "0000000000", 0},
        {CheckDigitFI, "012345678", kNoDigit},   {CheckDigitIE, "123456789012", 8},
        {CheckDigitIE, "999999999999", 9},       {CheckDigitIE, "000000090000", 0},
        {CheckDigitIE, "12345678901", kNoDigit}, {CheckDigitNL, "123456782", 2},
        {CheckDigitNL, "000000000", 0},          {CheckDigitNL, "12345678", kNoDigit},
        {CheckDigitPT, "1034567890", 0},         {CheckDigitPT, "1234567891", 8},
        {CheckDigitPT, "103456789", kNoDigit},   {CheckDigitSE, "1234567890", 3},
        {CheckDigitSE, "7992739871", 3},         {CheckDigitSE, "0123456789", 7},
        {CheckDigitSE, "9999999999", 0},         {CheckDigitSE, "123456789", kNoDigit},
        {CheckDigitSE, "12345678901", kNoDigit}, {CheckDigitSE, "123456789A", kNoDigit},
        {CheckLetterIE, "ABCD1234", 15},         {CheckLetterIE, "ZZZZ9999", 14},
        {CheckLetterIE, "AAAA0000", 16},         {CheckLetterIE, "ABCD123", kNoDigit},
        {CheckLetterIE, "ABC11234", kNoDigit},
    };
    for (const CheckCase& c : cases) EXPECT_EQ(c.routine(c.text), c.expected) << c.text;
}

// The tables are copied in full; a joined copy catches a lost, doubled or changed entry.
TEST(LomTables, ItalianProvinces) {
    std::string joined;
    // Each code is followed by a blank, the last one too, so the expected text must end in a
    // blank. The separator keeps a letter that slipped into the neighbouring code from going
    // unnoticed.
    for (int n = 1; n <= 103; ++n) joined += std::string(ItProvinceCode(n)) + " ";
    // The order matters as much as the entries: a code's position is the province number inside
    // stored numbers. Moving TO away from place 1 would make 380001234567890 and 910010123456789
    // mean another province.
    EXPECT_EQ(joined,
              "TO VC NO CN AT AL AO IM SV GE SP VA CO SO MI BG BS PV CR MN BZ TN VR VI BL TV VE "
              "PD RO UD GO TS PC PR RE MO BO FE RA FO PS AN MC AP MS LU PT FI LI PI AR SI GR PG "
              "TR VT RI RM LT FR CE BN NA AV SA AQ TE PE CH CB FG BA TA BR LE PZ MT CS CZ RC TP "
              "PA ME AG CL EN CT RG SR SS NU CA PN IS OR BI LC LO RN PO KR VV VB ");
    // Numbers outside 1..103 give an empty code instead of reading past the table. The negative
    // value covers the lower side, as the parameter is signed.
    EXPECT_EQ(ItProvinceCode(0), "");
    EXPECT_EQ(ItProvinceCode(104), "");
    EXPECT_EQ(ItProvinceCode(-1), "");
    EXPECT_EQ(ItProvinceNumber("TO"), 1);
    EXPECT_EQ(ItProvinceNumber("VB"), 103);
    EXPECT_EQ(ItProvinceNumber("XX"), std::nullopt);
    // The lookup must match the whole code: "T" is only the beginning of TO, and "TOO" only begins
    // with it.
    EXPECT_EQ(ItProvinceNumber("T"), std::nullopt);
    EXPECT_EQ(ItProvinceNumber("TOO"), std::nullopt);
}

TEST(LomTables, UkLetterCodes) {
    std::string joined;
    // Starts at 1 because entry 0 is the empty placeholder, which would put a lone blank in front
    // of the joined text.
    for (std::size_t n = 1; n < UkLetterCodes.size(); ++n)
        joined += std::string(UkLetterCodes[n]) + " ";
    // One empty entry, 285 two-letter codes and 25 single letters make 311. The count is checked
    // apart from the text because the joined copy leaves out entry 0.
    EXPECT_EQ(UkLetterCodes.size(), 311u);
    EXPECT_EQ(UkLetterCodes[0], "");
    // The index of a code is part of every number stored under 920, so an entry inserted or sorted
    // elsewhere would change the meaning of all numbers behind it. The single letters come last,
    // from 286 on, and skip I.
    EXPECT_EQ(
        joined,
        "AA AB AD AG AJ AN AO AP AR AU AV AW AY BA BB BE BF BK BO BP BS BT CA CE CF CG CL CS DA "
        "DB DC DD DE DF DL DM DN DO DP DR DU EA EB EC EF EG EH EJ EK EL EM FA FF FN FO FP FS FT "
        "FU FV FY GA GF GG GH GJ GL GM GS GW HA HB HC HD HE HK HL HM HN HS HW IE IN IP IV IW IX "
        "JA JB JC KA KE KF KG KH KJ KL KN KO KP KS KT KU KV KW LA LD LE LF LH LJ LK LL LM LP LQ "
        "LR LS LT MA ME MG MH MJ MK ML MO MP MQ NA NC ND NE NG NJ NK NL NM NN NO NP NQ NR NS NW "
        "NX NZ OA OB OC OD OE OF OG OH OJ OK OL OM ON OO OP OQ OR OS OT OU OV OW OX OZ PA PE QA "
        "QB QC QD QE QF QG QH QJ RA RB RC RD RO RQ SB SC SE SG SH SJ SK SL SM SO SP SQ SR SS ST "
        "SU SV SW SX SY SZ TA TC TD TE TF TG TH TJ TK UA UB UC VA VB VC VD VE VF VG VH VJ VK VL "
        "VM VN VP WC WD WE WG WL WO WP WQ WR WT WU XA YA YB YC YD YE YG YH YJ YK YL YM YN YO YP "
        "YQ YR YS YT YU YV YW YX YY YZ ZA ZB ZC ZD ZE ZF ZG ZN ZO ZP ZQ ZR ZS ZT A B C D E F G H "
        "J K L M N O P Q R S T U V W X Y Z ");
}

// Every letter code survives encoding and printing with its own index.
TEST(LomTables, EveryUkLetterCodeRoundTrips) {
    for (std::size_t n = 1; n < UkLetterCodes.size(); ++n) {
        // Already spaced the way the decoder prints, so the same string serves as input and as
        // expected output. The small serial 42 also shows that the zeros in front of it are
        // restored.
        const std::string text = "UK " + std::string(UkLetterCodes[n]) + " 0000 00042";
        // The index stands directly above the nine digits: n = 1 gives 920001000000042, n = 310
        // gives 920310000000042.
        const LomNumber number = 920'000'000'000'042 + n * 1'000'000'000;
        // ASSERT rather than EXPECT: a shifted table would break nearly every index, and the first
        // failure already names the code where it begins.
        ASSERT_EQ(EncodeLom(text), (LomEncoding{Ok, number})) << text;
        EXPECT_EQ(DecodeLomNumber(number), text);
    }
}

TEST(LomTables, IrishCheckLetters) {
    // 23 letters, one for each remainder of the check sum; I, O and Z are missing. Stored
    // positions count from 1, so Q is stored as 15 but sits at offset 14 of this string. Changing
    // the order would change both the check and the printing of stored numbers.
    EXPECT_EQ(IECheckLetters, "ABCDEFGHJKLMNPQRSTUVWXY");
}

// Direct calls of the sub-encoders with texts their callers never pass.
TEST(LomSubEncoders, RejectForeignShapes) {
    const struct {
        LomEncoding (*encoder)(std::string_view);
        // The text behind the country code, without blanks or hyphens, as the sub-encoders take
        // it.
        const char* rest;
        LomEncoding encoding;
    } rows[] = {
        {EncodeLomIELetters, "ABCD1234", {WrongFormat}},
        {EncodeLomITNumeric, "00123456A", {DigitExpected}},
        {EncodeLomUKTrailing, "1234567", {WrongFormat}},
        {EncodeLomUKTrailing, "1234567a", {WrongFormat}},
        {EncodeLomUKLetters, "A12345678", {WrongFormat}},
        {EncodeLomUKTrailing, "1234567A", {Ok, 921'000'123'456'710}},
    };
    // The shapes are near misses: ABCD1234 lacks its check letter, A12345678 is one digit short,
    // and 1234567a ends in a small letter, which is not converted at this level. The last row is
    // the valid counterpart: 1234567 and A = 10 give 921000123456710, so the rejections cannot
    // come from an encoder that refuses everything.
    for (const auto& row : rows) EXPECT_EQ(row.encoder(row.rest), row.encoding) << row.rest;
}

}  // namespace

}  // namespace hofblick
