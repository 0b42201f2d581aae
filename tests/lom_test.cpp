// Ear-tag codec core: result-code messages, country tables, helpers, normalisation and dispatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "lom/country_prefix.h"
#include "lom/lom_coder.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

using enum LomResult;
using enum LomCountry;

// A LomNumber holds the country's number times kT plus a national part of up to twelve digits: 40
// * kT + 123'456'189 is 40000123456189, printed as AT 123 456 189. The largest code of three
// digits with twelve nines behind it stays below 10^15, so a valid number fits easily into 64
// bits.
constexpr std::uint64_t kT = 1'000'000'000'000;  // 10^12

// The texts are written out in full here, so a changed word or a swapped pair in LomMessages
// fails. The index is the negated code: row -3 is compared with LomMessages[3].
TEST(LomMessages, OneTextPerResultCode) {
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {-1, "Keine LOM zum Kodieren da."},
        {-2, "Angegebene LOM zu kurz!"},
        {-3, "Angegebene LOM zu lang!"},
        {-4, "Angegebene LOM hat falsche Länge!"},
        {-5, "Angegebenes Land unbekannt!"},
        {-6, "Prüfziffer falsch!"},
        {-7, "Ziffer erwartet!"},
        {-8, "Dieses Land wird momentan bei der Kodierung nicht unterstützt!"},
        {-9, "Falsches Format für eine LOM dieses Landes!"},
        {-10, "Sie haben eine erweiterte LOM angegeben, deren wiederholende Ziffern falsch sind."},
        {-11, "Ein Zeichen in der LOM ist unzulässig!"},
        {-12, "Angegebene Provinz ist unbekannt!"},
        {-13, "Angegebene LOM paßt nicht zu einer Serie zu gegebenem Zeitpunkt."},
        {-14, "Die Prüfziffer fehlt!"},
    };
    // Fourteen failures and the empty text of Ok at index 0. The assertion ends the test before
    // the loop below could index past the end of a shorter table.
    ASSERT_EQ(LomMessages.size(), 15u);
    EXPECT_EQ(LomMessages[0], "");
    for (const auto& row : rows)
        EXPECT_EQ(LomMessages[static_cast<std::size_t>(-row.code)], row.text);
}

// Every result code by name, in the order of LomMessages, with words of the message it stands for.
TEST(LomMessages, InStepWithTheResultCodes) {
    const struct {
        LomResult result;
        const char* words;
    } rows[] = {
        {LomResult::Ok, ""},
        {LomResult::NothingToEncode, "Keine LOM"},
        {LomResult::TooShort, "zu kurz"},
        {LomResult::TooLong, "zu lang"},
        {LomResult::WrongLength, "falsche Länge"},
        {LomResult::UnknownCountry, "Land unbekannt"},
        {LomResult::CheckDigitWrong, "Prüfziffer falsch"},
        {LomResult::DigitExpected, "Ziffer erwartet"},
        {LomResult::CountryNotSupported, "nicht unterstützt"},
        {LomResult::WrongFormat, "Falsches Format"},
        {LomResult::RepeatedDigitsDiffer, "wiederholende Ziffern falsch"},
        {LomResult::CharacterNotAllowed, "unzulässig"},
        {LomResult::UnknownProvince, "Provinz ist unbekannt"},
        {LomResult::NoSeriesAtDate, "Serie zu gegebenem Zeitpunkt"},
        {LomResult::CheckDigitMissing, "Prüfziffer fehlt"},
    };
    ASSERT_EQ(std::size(rows), LomMessages.size());
    // Ties three things to one position: row k must have the value -k, LomMessage must return
    // entry k, and that entry must contain the row's words. A result inserted in the middle of the
    // enum or of the table shifts the later rows and fails here.
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const auto& row = rows[k];
        EXPECT_EQ(static_cast<int>(row.result), -static_cast<int>(k)) << row.words;
        EXPECT_EQ(LomMessage(row.result), LomMessages[k]) << row.words;
        // For Ok the words are empty, and an empty text is found in every text, so that row is
        // really checked by the comparison with LomMessages[0] above.
        EXPECT_NE(LomMessages[k].find(row.words), std::string_view::npos) << row.words;
    }
    // One value just beyond each end of the table, -15 and 1: LomMessage must answer with an empty
    // text instead of turning the value into an index.
    EXPECT_EQ(LomMessage(static_cast<LomResult>(-15)), "");
    EXPECT_EQ(LomMessage(static_cast<LomResult>(1)), "");
}

// Every result code but the reserved -13 comes out of the codec.
TEST(LomResultCodes, EveryCodeIsReachable) {
    const struct {
        const char* text;
        LomResult result;
    } rows[] = {
        {"AT", NothingToEncode},
        {"FR123456789", TooShort},
        {"FR12345678901", TooLong},
        {"AT12345618", WrongLength},
        {"XX01234567890", UnknownCountry},
        {"AT123456289", CheckDigitWrong},
        {"UK12345678901A", DigitExpected},
        {"DE1712345678", WrongFormat},
        {"AT1234561893457", RepeatedDigitsDiffer},
        {"a/b", CharacterNotAllowed},
        {"ITXX123456789", UnknownProvince},
        {"BE12345678", CheckDigitMissing},
    };
    std::set<int> seen;
    for (const auto& row : rows) {
        // Compares the whole encoding, not only the result: a failure must carry the same number
        // as an encoding built from the result alone.
        EXPECT_EQ(EncodeLom(row.text), LomEncoding{row.result}) << row.text;
        seen.insert(static_cast<int>(row.result));
    }
    // Every country has an encoder, so CountryNotSupported comes only from a value outside the
    // country table.
    EXPECT_EQ(EncodeLomForCountry(static_cast<LomCountry>(29), "0123456789"),
              LomEncoding{CountryNotSupported});
    seen.insert(static_cast<int>(CountryNotSupported));
    // Goes through the codes themselves, not the rows, so a code whose row is dropped above shows
    // up as missing. The expected count for -13 is 0, so a codec that starts to return it fails
    // here until the expectation changes.
    for (int code = -14; code <= -1; ++code) EXPECT_EQ(seen.count(code), code == -13 ? 0u : 1u);
}

TEST(LomCountries, AllTwentyEightByCodeAndNumber) {
    const struct {
        const char* code;
        int number;
        // Equal to the number except for IE, IT and UK. The two-digit 91 and 92 stand for ten
        // codes each, 910 to 919 and 920 to 929, while 930 is a single code; the SplitLomNumber
        // rows show these ranges.
        int alt;
    } rows[] = {
        {"AT", 40, 40},   {"BE", 56, 56},   {"DE", 276, 276}, {"DK", 208, 208}, {"FI", 246, 246},
        {"FR", 250, 250}, {"EL", 300, 300}, {"IE", 372, 930}, {"IT", 380, 91},  {"LU", 442, 442},
        {"NL", 528, 528}, {"PT", 620, 620}, {"ES", 724, 724}, {"SE", 752, 752}, {"UK", 826, 92},
        {"BG", 100, 100}, {"CY", 196, 196}, {"CZ", 203, 203}, {"EE", 233, 233}, {"HU", 348, 348},
        {"LT", 440, 440}, {"LV", 428, 428}, {"MT", 470, 470}, {"PL", 616, 616}, {"RO", 642, 642},
        {"SI", 705, 705}, {"SK", 703, 703}, {"CH", 756, 756},
    };
    ASSERT_EQ(std::size(rows), kLomCountryCount);
    for (std::size_t i = 0; i < kLomCountryCount; ++i) {
        const auto& row = rows[i];
        const LomCountry country = kLomCountries[i];
        SCOPED_TRACE(row.code);
        // Country values start at 1 while the tables start at 0, so AT has the value 1 and row 0.
        // All the country tables must keep this one order, as they are read by the same row.
        EXPECT_EQ(static_cast<int>(country), static_cast<int>(i) + 1);
        EXPECT_EQ(CountryRow(country), i);
        EXPECT_EQ(LomCountryCodes[i], row.code);
        EXPECT_EQ(CountryCode(country), row.code);
        EXPECT_EQ(LomCountryNumbers[i], row.number);
        EXPECT_EQ(CountryNumber(country), row.number);
        EXPECT_EQ(LomAltCountryNumbers[i], row.alt);
        EXPECT_EQ(ParseCountryPrefix(std::string(row.code) + "123"), (LomPrefix{country, "123"}));
        // The padding matters: for AT the text is "0409", whose first three digits give 40 and
        // leave "9". Unpadded it would be "409", and three digits would read as another code.
        EXPECT_EQ(MatchNumericCountry(PadLeft(3, "0", static_cast<unsigned>(row.number)) + "9", 3),
                  (LomPrefix{country, "9"}));
        const LomNumber number = static_cast<std::uint64_t>(row.number) * kT;
        // A national part of 7 tells the split apart from one that returns zero or the whole
        // number.
        const LomNumberParts parts = SplitLomNumber(number + 7);
        EXPECT_EQ(parts.result, Ok);
        EXPECT_EQ(parts.country, country);
        EXPECT_EQ(parts.national, 7u);
        EXPECT_EQ(DecodeLomNumber(number).substr(0, 3), std::string(row.code) + " ");
    }
}

// CheckLength changes its text in place. It cuts leading zeros only until the wanted length is
// reached, so "0000" cut to 2 leaves "00", and it does so before looking at the characters:
// "00012A" for 4 is reported as DigitExpected but is already "012A". Where the zeros do not
// suffice, as in "000123" for 2, the text stays whole. An empty text is WrongFormat, not TooShort.
TEST(LomTools, CheckLength) {
    const struct {
        const char* text;
        int wanted;
        LomResult result;
        const char* after;
    } rows[] = {
        {"000123", 4, Ok, "0123"},
        {"000123", 2, TooLong, "000123"},
        {"000123", 6, Ok, "000123"},
        {"000123", 7, TooShort, "000123"},
        {"00012A", 4, DigitExpected, "012A"},
        {"", 4, WrongFormat, ""},
        {"12345", 4, TooLong, "12345"},
        {"0000", 2, Ok, "00"},
        {"1A", 2, DigitExpected, "1A"},
    };
    for (const auto& row : rows) {
        // A fresh string for each row, since the function under test shortens its argument and the
        // row must stay as written for the failure message.
        std::string text = row.text;
        EXPECT_EQ(CheckLength(text, row.wanted), row.result) << row.text;
        EXPECT_EQ(text, row.after) << row.text;
    }
}

// With several lengths allowed, the shortest that leading zeros can reach wins, whatever the order
// of the arguments: "0123456" with 7, 6, 8 becomes "123456". "01234567890123" has one zero to
// give, so it cannot reach 9 and ends at 13. A text between the lengths or below the shortest is
// WrongLength, where CheckLength would say TooShort; only one still beyond the longest is TooLong.
// Failures leave the text as it was.
TEST(LomTools, CheckLengthEitherAndOneOf) {
    const struct {
        const char* text;
        int a, b, c;  // c = 0: CheckLengthEither(a, b)
        LomResult result;
        const char* after;
    } rows[] = {
        {"123456789", 9, 13, 0, Ok, "123456789"},
        {"1234567890123", 9, 13, 0, Ok, "1234567890123"},
        {"1234567890123", 13, 9, 0, Ok, "1234567890123"},
        {"12345678", 9, 13, 0, WrongLength, "12345678"},
        {"1234567890", 9, 13, 0, WrongLength, "1234567890"},
        {"0123456789", 9, 13, 0, Ok, "123456789"},
        {"001234567890", 9, 13, 0, WrongLength, "001234567890"},
        {"000123456789", 9, 13, 0, Ok, "123456789"},
        {"0000123456789", 9, 13, 0, Ok, "123456789"},  // cutting to nine comes first
        {"12345678901234", 9, 13, 0, TooLong, "12345678901234"},
        {"01234567890123", 9, 13, 0, Ok, "1234567890123"},
        {"00000123456789", 9, 13, 0, Ok, "123456789"},
        {"", 9, 13, 0, WrongFormat, ""},
        {"12345", 6, 7, 8, WrongLength, "12345"},
        {"123456", 6, 7, 8, Ok, "123456"},
        {"1234567", 6, 7, 8, Ok, "1234567"},
        {"12345678", 6, 7, 8, Ok, "12345678"},
        {"00123456", 6, 7, 8, Ok, "123456"},
        {"0123456", 7, 6, 8, Ok, "123456"},
        {"123456789", 6, 7, 8, TooLong, "123456789"},
        {"", 6, 7, 8, WrongFormat, ""},
    };
    for (const auto& row : rows) {
        std::string text = row.text;
        const LomResult result = row.c == 0 ? CheckLengthEither(text, row.a, row.b)
                                            : CheckLengthOneOf(text, row.a, row.b, row.c);
        EXPECT_EQ(result, row.result) << row.text;
        EXPECT_EQ(text, row.after) << row.text;
    }
}

// Ordinary codes are cut off, so 40 * kT + 1 has the national part 1. For the alternative codes
// the national part is the whole number, which keeps the code's third digit: 910 and 919 are both
// IT and could not be told apart otherwise. Numbers from 10^15 up are TooLong before any country
// is looked for, and a failed split has no country and a national part of 0.
TEST(LomTools, SplitLomNumber) {
    const struct {
        LomNumber number;
        LomResult result;
        std::optional<LomCountry> country;
        std::uint64_t national;
    } rows[] = {
        {0, UnknownCountry, std::nullopt, 0},
        {999'999'999'999, UnknownCountry, std::nullopt, 0},
        {1'000'000'000'000'000, TooLong, std::nullopt, 0},
        {UINT64_MAX, TooLong, std::nullopt, 0},
        {40 * kT + 1, Ok, AT, 1},
        {756 * kT + 999'999'999'999, Ok, CH, 999'999'999'999},
        {899 * kT, UnknownCountry, std::nullopt, 0},
        {900 * kT, UnknownCountry, std::nullopt, 0},
        {910 * kT + 5, Ok, IT, 910 * kT + 5},
        {919 * kT + 999'999'999'999, Ok, IT, 919 * kT + 999'999'999'999},
        {920 * kT, Ok, UK, 920 * kT},
        {929 * kT + 1, Ok, UK, 929 * kT + 1},
        {930 * kT + 1, Ok, IE, 930 * kT + 1},
        {931 * kT, UnknownCountry, std::nullopt, 0},
        {999 * kT, UnknownCountry, std::nullopt, 0},
    };
    for (const auto& row : rows) {
        const LomNumberParts parts = SplitLomNumber(row.number);
        EXPECT_EQ(parts.result, row.result) << row.number;
        EXPECT_EQ(parts.country, row.country) << row.number;
        EXPECT_EQ(parts.national, row.national) << row.number;
    }
}

// The limit is on the value, not on the count of digits: twenty-two digits that amount to 1 are
// accepted, while 10^12 is TooLong because it would carry into the country's digits. Twenty-three
// nines exceed 64 bits and must be refused, not wrapped round to a small number. An empty text
// counts as 0. The country need only lie within three digits; 999 composes although no country has
// it.
TEST(LomTools, ComposeLomNumber) {
    const struct {
        const char* digits;
        int country;
        LomEncoding encoding;
    } rows[] = {
        {"123", 276, {Ok, 276 * kT + 123}},
        {"", 40, {Ok, 40 * kT}},
        {"999999999999", 999, {Ok, 999 * kT + 999'999'999'999}},
        {"0000000000000000000001", 40, {Ok, 40 * kT + 1}},
        {"12A", 40, {DigitExpected}},
        {"1000000000000", 40, {TooLong}},
        {"99999999999999999999999", 40, {TooLong}},
        {"1", 1000, {TooLong}},
        {"1", -1, {TooLong}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ComposeLomNumber(row.digits, row.country), row.encoding) << row.digits;
    }
}

// MatchNumericCountry compares the value of the first digits, so "040" and "40" both give AT, and
// a text shorter than the digits asked for matches nothing. ParseCountryPrefix tries two digits,
// then three, and then falls back to German: "056123" fails with 05 and matches with 056, while
// "123456789012" matches neither and is kept whole as German. One character more and there is no
// country.
TEST(LomTools, CountryPrefixes) {
    const struct {
        const char* text;
        int digits;  // 0: ParseCountryPrefix, else MatchNumericCountry
        std::optional<LomPrefix> prefix;
    } rows[] = {
        {"040123", 3, LomPrefix{AT, "123"}},
        {"40123", 2, LomPrefix{AT, "123"}},
        {"4A123", 2, std::nullopt},
        {"276", 3, LomPrefix{DE, ""}},
        {"999123", 3, std::nullopt},
        {"40", 3, std::nullopt},
        {"0000000000000000000000040", 25, LomPrefix{AT, ""}},
        {"99999999999999999999999", 23, std::nullopt},
        {"DE0123456789", 0, LomPrefix{DE, "0123456789"}},
        {"EL123", 0, LomPrefix{EL, "123"}},
        {"UK123", 0, LomPrefix{UK, "123"}},
        {"GR123", 0,
         LomPrefix{DE, "GR123"}},            // twelve characters or fewer without a prefix: German
        {"40123", 0, LomPrefix{AT, "123"}},  // two digits before three
        {"056123", 0, LomPrefix{BE, "123"}},
        {"100123", 0, LomPrefix{BG, "123"}},
        {"123456789012", 0, LomPrefix{DE, "123456789012"}},
        {"GR12345678901", 0, std::nullopt},
        {"1234567890123", 0, std::nullopt},
    };
    for (const auto& row : rows) {
        const std::optional<LomPrefix> prefix = row.digits == 0
                                                    ? ParseCountryPrefix(row.text)
                                                    : MatchNumericCountry(row.text, row.digits);
        EXPECT_EQ(prefix, row.prefix) << row.text;
    }
}

TEST(LomTools, TextHelpers) {
    // Positions count from 1, so 3 starts at the C. Position 0 also gives the whole text, and one
    // past the end gives an empty text instead of failing.
    EXPECT_EQ(CopyTail("ABCDE", 3), "CDE");
    EXPECT_EQ(CopyTail("ABCDE", 5), "E");
    EXPECT_EQ(CopyTail("ABCDE", 6), "");
    EXPECT_EQ(CopyTail("ABCDE", 0), "ABCDE");
    EXPECT_EQ(CopyTail("", 1), "");
    // An empty text passes, so a caller that needs at least one letter has to check for that
    // itself.
    EXPECT_TRUE(IsLetters("", false));
    EXPECT_TRUE(IsLetters("abcXYZ", false));
    EXPECT_FALSE(IsLetters("AB1", false));
    EXPECT_FALSE(IsLetters("A-", false));
    EXPECT_TRUE(IsLetters("AÄÖÜß", true));
    EXPECT_FALSE(IsLetters("AÄ", false));
    EXPECT_FALSE(IsLetters("äb", true));  // only a to z are upper-cased
    // The lone byte C3 is the first half of a two-byte UTF-8 letter such as Ä. A text cut off
    // there must not count as letters.
    EXPECT_FALSE(IsLetters("A\xC3", true));
}

struct CoreCase {
    const char* text;
    // Rows that fail give only the result; the number then keeps its default and is compared too.
    LomEncoding encoding;
};

// Spaces, hyphens and dots are dropped and a to z upper-cased before anything is recognised, so
// "A-T" is a bare AT; a tab, slash or underscore is refused. Then the stored form is tried, and
// after it the country prefix. The length decides what an unknown prefix means: "XX0123456789" has
// twelve characters, is taken as German and fails there as WrongFormat, while "XX01234567890" has
// thirteen and is UnknownCountry.
TEST(LomCore, NormalisesAndDispatches) {
    const CoreCase rows[] = {
        {"", {NothingToEncode}},
        {"AT", {NothingToEncode}},
        {"A-T", {NothingToEncode}},
        {"A T", {NothingToEncode}},
        {"- . -", {NothingToEncode}},
        {"a/b123", {CharacterNotAllowed}},
        {"AT_123456189", {CharacterNotAllowed}},
        {"DEä0123456789", {CharacterNotAllowed}},
        {"ä", {CharacterNotAllowed}},
        {"DE\t0123456789", {CharacterNotAllowed}},
        {"at-123.456.189", {Ok, 40 * kT + 123'456'189}},
        {"040000123456189", {Ok, 40 * kT + 123'456'189}},  // numeric form, 15 digits
        {"40000123456189", {Ok, 40 * kT + 123'456'189}},   // and 14
        {"040000123456289", {Ok, 40 * kT + 123'456'289}},  // its check digit is not verified
        {"930000731123415", {Ok, 930000731123415}},
        {"999123456789012", {UnknownCountry}},
        {"40123456789012", {WrongLength}},  // not printable as it stands: read with its prefix 40
        {"XX0123456789", {WrongFormat}},
        {"XX01234567890", {UnknownCountry}},
        {"1001234567", {TooShort}},  // Bulgarian, not German
        {"10012345678", {Ok, 100 * kT + 12'345'678}},
        {"40123456189", {Ok, 40 * kT + 123'456'189}},
        {"056312345678", {Ok, 56 * kT + 312'345'678}},
        {"0312345678", {Ok, 276 * kT + 312'345'678}},
        {"276", {WrongFormat}},
        {"380", {TooShort}},
        {"AT000000000000000000000000000000123456189", {Ok, 40 * kT + 123'456'189}},
        {"1234567890123456789012345", {UnknownCountry}},
        {"38012345678901234567890123", {TooLong}},
        {"DE0123456789012345678901234567890", {TooLong}},
    };
    for (const auto& row : rows) EXPECT_EQ(EncodeLom(row.text), row.encoding) << row.text;
}

// The three outcomes of normalisation: a stored form, a country with the text behind its prefix,
// or why the text is neither.
TEST(LomCore, NormalizeLomInputLeavesTheRest) {
    // A caller can tell the outcomes apart by result and country: Ok without a country means that
    // number is the finished stored form, Ok with a country means that rest still has to be
    // encoded. A bare "de" is already NothingToEncode here, but a bare "276" gives DE with an
    // empty rest, and the refusal is left to the country's encoder.
    const struct {
        const char* text;
        LomResult result;
        std::optional<LomCountry> country;
        const char* rest;
        LomNumber number;
    } rows[] = {
        {" de-01.234 567 89 ", Ok, DE, "0123456789", 0},
        {"276000123456789", Ok, std::nullopt, "", 276 * kT + 123'456'789},
        {"276-000-123-456-789", Ok, std::nullopt, "", 276 * kT + 123'456'789},
        {"40123456789012", Ok, AT, "123456789012", 0},
        {"276", Ok, DE, "", 0},
        {"XX01234567890", UnknownCountry, std::nullopt, "", 0},
        {"de", NothingToEncode, std::nullopt, "", 0},
        {"DE/01", CharacterNotAllowed, std::nullopt, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const LomInput input = NormalizeLomInput(row.text);
        EXPECT_EQ(input.result, row.result);
        EXPECT_EQ(input.country, row.country);
        EXPECT_EQ(input.rest, row.rest);
        EXPECT_EQ(input.number, row.number);
    }
}

// The stored form is 14 or 15 digits that a national form prints, taken as they stand; the printed
// form and its length come with it.
TEST(LomCore, StoredForm) {
    // Fourteen digits are read as fifteen with a leading zero. That is why 40000123456189 is
    // Austrian, while 27600091234567 has the code 27 and is no stored form.
    const struct {
        const char* text;
        std::optional<LomNumber> number;
        const char* printed;  // nullptr for a text that is no stored form
    } rows[] = {
        {"276000912345678", 276000912345678, "DE 09 123 45678"},
        {"040000123456189", 40000123456189, "AT 123 456 189"},
        {"40000123456189", 40000123456189, "AT 123 456 189"},   // the leading zero left out
        {"040000123456289", 40000123456289, "AT 123 456 289"},  // its check digit is not verified
        {"930000731123415", 930000731123415, "IE ABCD 1234 Q"},
        {"910010123456789", 910010123456789, "IT123TO456A789"},
        {"921000123456735", 921000123456735, "UK 1234 567-Z"},
        {"999000000000001", std::nullopt, nullptr},  // no country
        {"401234561893456", std::nullopt, nullptr},  // no country, though prefix 40 is Austrian
        {"276123456789012", std::nullopt, nullptr},  // beyond the German printed range
        {"27600091234567", std::nullopt, nullptr},   // fourteen digits: code 27
        {"000000000000001", std::nullopt, nullptr},
        {"2760009123456", std::nullopt, nullptr},
        {"2760009123456789", std::nullopt, nullptr},
        {"27600091234567A", std::nullopt, nullptr},
        {"276 000 912 345 678", std::nullopt, nullptr},  // normalised by EncodeLom, not here
        {" 276000912345678", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StoredLomNumber(row.text), row.number);
        // A text that is no stored form must be refused by all three functions alike. The rows
        // without a printed form have no number either, so the loop has to go on before
        // *row.number is read below.
        if (row.printed == nullptr) {
            EXPECT_EQ(PrintedStoredLom(row.text), std::nullopt);
            EXPECT_EQ(PrintedStoredLomLength(row.text), std::nullopt);
            continue;
        }
        EXPECT_EQ(PrintedStoredLom(row.text), row.printed);
        EXPECT_EQ(PrintedStoredLomLength(row.text), std::string_view(row.printed).size());
        // EncodeLom must give back the very same number, even for 040000123456289, whose national
        // digits written as AT123456289 are refused with CheckDigitWrong.
        EXPECT_EQ(EncodeLom(row.text), (LomEncoding{Ok, *row.number}));
    }
}

TEST(LomCore, EncodeForCountry) {
    // The values next to the valid range of 1 to 28, and a negative one: each must be refused
    // before it is used to pick an encoder.
    for (const int outside : {0, -1, 29}) {
        EXPECT_EQ(EncodeLomForCountry(static_cast<LomCountry>(outside), "0123456789"),
                  LomEncoding{CountryNotSupported})
            << outside;
    }
    // The text is what follows the prefix; the country comes only from the argument.
    EXPECT_EQ(EncodeLomForCountry(DE, "0123456789"), (LomEncoding{Ok, 276 * kT + 123'456'789}));
    EXPECT_EQ(EncodeLomForCountry(DE, "1712345678"), LomEncoding{WrongFormat});
}

// White space is trimmed at both ends, here also tabs and line ends, but kept inside, so "12 34"
// is not taken for a number. Text made only of digits is read by value, which lets any count of
// leading zeros through, and is printed as DecodeLomNumber prints it: "1" becomes fifteen digits.
// Anything else, and digits beyond 2^64 - 1, comes back as the trimmed text.
TEST(LomCore, DecodeLom) {
    const struct {
        const char* text;
        const char* printed;
    } rows[] = {
        {" 276000123456789 ", "DE 01 234 56789"},
        {"\t040000123456189\r\n", "AT 123 456 189"},
        {"40000123456189", "AT 123 456 189"},
        {" abc ", "abc"},
        {"DE 01 234 56789", "DE 01 234 56789"},
        {"12 34", "12 34"},
        {"", ""},
        {"   ", ""},
        {"1", "000000000000001"},
        {"999000000000001", "999000000000001"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551616"},  // beyond 64 bits: as it is
        {" 123456789012345678901234567890 ", "123456789012345678901234567890"},
        {"000000000000000000000040000123456189", "AT 123 456 189"},
    };
    for (const auto& row : rows) EXPECT_EQ(DecodeLom(row.text), row.printed) << row.text;
}

// A number without a printed form comes out as its digits, filled with zeros to fifteen places and
// never cut, so 10^15 shows all sixteen. DecodeLomNumber thus has no failure result; a caller
// recognises the case by a text of digits only.
TEST(LomCore, DecodeLomNumber) {
    EXPECT_EQ(DecodeLomNumber(0), "000000000000000");
    EXPECT_EQ(DecodeLomNumber(999 * kT + 1), "999000000000001");
    EXPECT_EQ(DecodeLomNumber(931 * kT), "931000000000000");
    EXPECT_EQ(DecodeLomNumber(1'000'000'000'000'000), "1000000000000000");
    EXPECT_EQ(DecodeLomNumber(UINT64_MAX), "18446744073709551615");
}

}  // namespace

// The length of a printed form, found without printing it, is the length of what DecodeLomNumber
// prints, for numbers of every country code and of the alternative codes.
TEST(LomPrintedLength, EqualsTheLengthOfThePrintedForm) {
    // A fixed start value makes every run draw the same numbers, so a failure can be repeated.
    std::uint64_t state = 987654321;
    int printable = 0;
    for (int i = 0; i < 200000; ++i) {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 2^64. The low
        // bits of such a sequence repeat quickly, so the draws below shift them away.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint64_t code =
            i % 3 == 0 ? 900 + (state >> 40) % 100
                       : static_cast<std::uint64_t>(LomCountryNumbers[1 + (state >> 33) % 28]);
        // Draws the count of national digits first, 0 to 12, so that short national parts come up
        // as often as long ones; with 3 digits scale is 1000 and national lies in 0 to 999. Drawn
        // evenly below 10^12, nine in ten would have all twelve digits. As scale is at most 10^12,
        // the national part never carries into the country's code.
        const int digits = static_cast<int>((state >> 20) % 13);
        std::uint64_t scale = 1;
        for (int d = 0; d < digits; ++d) scale *= 10;
        const std::uint64_t national = (state >> 8) % scale;
        const LomNumber number = code >= 900
                                     ? code * 1'000'000'000'000ull + national % 1'000'000'000'000ull
                                     : code * 1'000'000'000'000ull + national;
        const std::string printed = DecodeLomNumber(number);
        // Only digits means that DecodeLomNumber found no printed form, for which PrintedLomLength
        // must return 0, not the length of the digits.
        const std::size_t expected = IsDigits(printed) ? 0 : printed.size();
        ASSERT_EQ(PrintedLomLength(number), expected) << number << " " << printed;
        printable += expected > 0;
    }
    // Keeps the test from passing on nothing: if hardly any number were printable, the loop would
    // mostly compare 0 with 0. More than a quarter of the 200000 draws must have a printed form.
    EXPECT_GT(printable, 50000) << "most numbers have a printed form";
}

}  // namespace hofblick
