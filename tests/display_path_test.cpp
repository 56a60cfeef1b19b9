#include "calc/display_path.h"
#include "calc/field_value.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ios>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace harmcalc {
namespace {

using harmcalc::testing_support::PrintTo;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct FieldCase {
    std::string name;
    std::string text;
    double expected;
};

class FieldValues : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldValues, ReadAsTheNumberAtTheStart) {
    const auto& c = GetParam();
    const double value = FieldValue(c.text);
    EXPECT_EQ(value, c.expected) << "text '" << c.text << "'";
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    DisplayPath, FieldValues,
    ::testing::Values(
        FieldCase{"Empty", "", 0}, FieldCase{"Letters", "abc", 0},
        FieldCase{"LeadingSpace", " 12.5", 12.5}, FieldCase{"SpaceInside", "1 5", 15},
        FieldCase{"TabAndLineFeedInside", "1\t2\n3", 123}, FieldCase{"TrailingUnit", "12mA", 12},
        FieldCase{"SecondPoint", "1.5.2", 1.5}, FieldCase{"CommaIsNoSeparator", "2,5", 2},
        FieldCase{"ShownRussianResult", "2,62", 2}, FieldCase{"Negative", "-3", -3},
        FieldCase{"NegativeAfterBlanks", "  -  3", -3}, FieldCase{"Exponent", "1.5E1", 15},
        FieldCase{"LowerExponent", "1.5e1", 15}, FieldCase{"SignedExponent", "25E-1", 2.5},
        FieldCase{"PlusInExponent", "25E+1", 250}, FieldCase{"TrailingBlanks", "12 \t", 12},
        FieldCase{"SpaceInExponent", "1.5 E 1", 15}, FieldCase{"PointFirst", ".5", 0.5},
        FieldCase{"NegativePointFirst", "-.5", -0.5}, FieldCase{"PointLast", "5.", 5},
        FieldCase{"PointAlone", ".", 0}, FieldCase{"SignAlone", "-", 0},
        FieldCase{"ExponentAlone", "E5", 0}, FieldCase{"PlusSign", "+5", 5},
        FieldCase{"TwoSigns", "+-5", 0}, FieldCase{"ExponentWithoutDigits", "1.5E", 1.5},
        FieldCase{"ExponentSignWithoutDigits", "1.5E+", 1.5},
        FieldCase{"ExponentLetterD", "1D2", 1}, FieldCase{"HexPrefix", "&H10", 0},
        FieldCase{"OctalPrefix", "&O17", 0}, FieldCase{"CarriageReturnEnds", "1\r2", 1},
        FieldCase{"FormFeedEnds", "1\f2", 1},
        FieldCase{"NonBreakingSpaceEnds",
                  "1\xC2\xA0"
                  "2",
                  1},
        FieldCase{"NearestDouble", "0.1", 0.1},
        FieldCase{"ManyDigitsRoundCorrectly", "9007199254740993", 9007199254740992.0},
        FieldCase{"NegativeZero", "-0", -0.0}, FieldCase{"Overflow", "1e400", kInf},
        FieldCase{"NegativeOverflow", "-1e400", -kInf},
        FieldCase{"OverflowByDigits", std::string(400, '9'), kInf},
        FieldCase{"HugeExponent", "1e99999999999999999999999", kInf},
        FieldCase{"Underflow", "1e-400", 0}, FieldCase{"NegativeUnderflow", "-1e-400", -0.0},
        FieldCase{"UnderflowByZeros", "0." + std::string(400, '0') + "1", 0},
        FieldCase{"SmallestSubnormal", "4.9406564584124654e-324",
                  std::numeric_limits<double>::denorm_min()},
        FieldCase{"LargestDouble", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        FieldCase{"ZeroWithHugeExponent", "0e99999", 0},
        FieldCase{"ManyLeadingZeros", std::string(1000, '0') + "7", 7},
        // The short path takes up to 15 significant digits and 22 after the point; beyond
        // either the text takes the general reading, with the same result.
        FieldCase{"FifteenDigits", "1234567.89012345", 1234567.89012345},
        FieldCase{"SeventeenDigits", "-45.607423968189938", -45.607423968189938},
        FieldCase{"TrailingZerosCount", "1.0000000000000000", 1},
        FieldCase{"LeadingZerosDoNotCount", "00000000000000000000012.5", 12.5},
        FieldCase{"TwentyTwoDecimals", "0.0000000000000000000001", 1e-22},
        FieldCase{"TwentyThreeDecimals", "0.00000000000000000000001", 1e-23},
        FieldCase{"NegativeZeroWithDecimals", "-0.000", -0.0},
        // Twenty digits are more than 64 bits hold: the value, not what is left after a wrap.
        FieldCase{"TwentyDigitsDoNotWrap", "18446744073709551617", 18446744073709551616.0}),
    testing_support::ByName());

struct StrictCase {
    std::string name;
    std::string text;
    bool strict;
};

class StrictNumbers : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictNumbers, AreOneNumberAndBlanks) {
    EXPECT_EQ(IsStrictNumber(GetParam().text), GetParam().strict) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    DisplayPath, StrictNumbers,
    ::testing::Values(StrictCase{"Whole", "12", true}, StrictCase{"Blanks", " \t12.5 \t", true},
                      StrictCase{"Exponent", "-1.5E-3", true}, StrictCase{"PointFirst", ".5", true},
                      StrictCase{"PointLast", "5.", true}, StrictCase{"Plus", "+5", true},
                      StrictCase{"Empty", "", false}, StrictCase{"BlanksOnly", "  ", false},
                      StrictCase{"LetterO", "5O", false}, StrictCase{"Unit", "12mA", false},
                      StrictCase{"Comma", "2,5", false}, StrictCase{"SecondPoint", "1.5.2", false},
                      StrictCase{"PointAlone", ".", false}, StrictCase{"SignAlone", "-", false},
                      StrictCase{"ExponentWithoutDigits", "1E", false},
                      StrictCase{"ExponentAlone", "E5", false},
                      StrictCase{"CarriageReturn", "5\r", false},
                      StrictCase{"Infinity", "inf", false}, StrictCase{"BlankInside", "1 2", false},
                      StrictCase{"BlankAfterSign", "- 5", false},
                      StrictCase{"BlanksAroundExponent", " 1.5 E 3 ", false},
                      StrictCase{"BlankInExponent", "1.5E- 3", false},
                      StrictCase{"BlankAfterPoint", "1. 5", false}),
    testing_support::ByName());

// The short form read where a field starts, as a batch line's fields are: it stops at the first
// byte that cannot continue it and reads what FieldValue reads for the text up to there.
struct ShortDecimalCase {
    std::string name;
    std::string text;
    std::ptrdiff_t end;  // where reading stops, -1 when the text does not begin with the form
};

class ShortDecimals : public ::testing::TestWithParam<ShortDecimalCase> {};

TEST_P(ShortDecimals, StopWhereTheFormEnds) {
    const ShortDecimalCase& c = GetParam();
    const char* const first = c.text.data();
    double value = -1234.5;
    const char* const end = ReadShortDecimal(first, first + c.text.size(), value);
    if (c.end < 0) {
        EXPECT_EQ(end, nullptr);
        EXPECT_EQ(value, -1234.5);
        return;
    }
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end - first, c.end);
    const double expected = FieldValue(c.text.substr(0, static_cast<std::size_t>(c.end)));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
}

INSTANTIATE_TEST_SUITE_P(
    DisplayPath, ShortDecimals,
    ::testing::Values(
        ShortDecimalCase{"Decimal", "132.696", 7}, ShortDecimalCase{"AtATab", "12.5\t7", 4},
        ShortDecimalCase{"Whole", "100", 3}, ShortDecimalCase{"NegativeZero", "-0", 2},
        ShortDecimalCase{"PointFirst", "-.5", 3}, ShortDecimalCase{"PointLast", "5.", 2},
        ShortDecimalCase{"SecondPoint", "1.5.2", 3}, ShortDecimalCase{"Exponent", "1e3", 1},
        ShortDecimalCase{"CarriageReturn", "27\r", 2},
        ShortDecimalCase{"FifteenDigits", "999999999999.999", 16},
        ShortDecimalCase{"LeadingZeros", "0000000000000000001.5", -1},
        ShortDecimalCase{"SixteenDigits", "1000000000000000", -1},
        ShortDecimalCase{"Empty", "", -1}, ShortDecimalCase{"SignAlone", "-\t5", -1},
        ShortDecimalCase{"PointAlone", ".", -1}, ShortDecimalCase{"Plus", "+5", -1},
        ShortDecimalCase{"Blank", " 5", -1}),
    testing_support::ByName());

TEST(FieldValue, ReadsAMegabyteOfDigits) {
    const std::string digits(1 << 20, '7');
    EXPECT_EQ(FieldValue(digits), kInf);
    EXPECT_EQ(FieldValue("0." + digits), 0.7777777777777778);
    EXPECT_EQ(FieldValue(std::string(1 << 20, ' ') + "4"), 4);
}

struct RoundCase {
    std::string name;
    float value;
    float expected;
    std::string full_stop;
    std::string comma;
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, RoundsToHundredthsAndWrites) {
    const auto& c = GetParam();
    float v = c.value;
    RoundToHundredths(v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(c.expected))
        << v << " != " << c.expected;
    EXPECT_EQ(ResultText(v, "."), c.full_stop);
    EXPECT_EQ(ResultText(v, ","), c.comma);
    // The display path's own step writes the text from the whole hundredths it rounded to.
    for (const std::string_view separator : {".", ","}) {
        float shown = c.value;
        std::array<char, kResultTextMaxLength + 1> text{};
        const char* const end = RoundAndWriteResultText(shown, separator, text.data());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(shown), std::bit_cast<std::uint32_t>(c.expected));
        EXPECT_EQ(std::string_view(text.data(), end), separator == "." ? c.full_stop : c.comma);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DisplayPath, Rounding,
    ::testing::Values(
        RoundCase{"DigitFour", 12.344F, 12.34F, "12.34", "12,34"},
        RoundCase{"DigitFiveIsDropped", 12.345F, 12.34F, "12.34", "12,34"},
        RoundCase{"LaterDigitsAreCut", 12.3459F, 12.34F, "12.34", "12,34"},
        RoundCase{"DigitSixRaises", 12.346F, 12.35F, "12.35", "12,35"},
        RoundCase{"FiveThousandths", 0.005F, 0.0F, "0", "0"},
        RoundCase{"SixThousandths", 0.006F, 0.01F, "0.01", "0,01"},
        RoundCase{"SixteenThousandths", 0.016F, 0.02F, "0.02", "0,02"},
        RoundCase{"HeldJustBelow", 0.506F, 0.5F, "0.5", "0,5"},
        RoundCase{"ProductRoundsDown", 8.006F, 8.0F, "8", "8"},
        RoundCase{"CarriesToHundred", 99.999F, 100.0F, "100", "100"},
        RoundCase{"AlreadyHundredths", 12.34F, 12.34F, "12.34", "12,34"},
        RoundCase{"Half", 0.5F, 0.5F, "0.5", "0,5"},
        RoundCase{"FiveHundredths", 0.05F, 0.05F, "0.05", "0,05"},
        RoundCase{"Whole", 3.0F, 3.0F, "3", "3"}, RoundCase{"Zero", 0.0F, 0.0F, "0", "0"},
        RoundCase{"AboveHundred", 458.257569F, 458.26F, "458.26", "458,26"},
        RoundCase{"TypicalHarm2", 2.622378F, 2.62F, "2.62", "2,62"},
        RoundCase{"TypicalHarm3", 0.349650F, 0.35F, "0.35", "0,35"},
        RoundCase{"TypicalHarm4", 0.524476F, 0.52F, "0.52", "0,52"},
        RoundCase{"TypicalTotal", 2.697071F, 2.7F, "2.7", "2,7"},
        RoundCase{"NegativeDigitFour", -12.344F, -12.34F, "-12.34", "-12,34"},
        RoundCase{"NegativeDigitFive", -12.345F, -12.35F, "-12.35", "-12,35"},
        RoundCase{"NegativeDigitSix", -12.346F, -12.35F, "-12.35", "-12,35"},
        RoundCase{"NegativeZero", -0.0F, -0.0F, "0", "0"},
        // -4 thousandths: -1 hundredth by the floor, raised by the digit 6 to +0.
        RoundCase{"NegativeBelowAHundredth", -0.004F, 0.0F, "0", "0"},
        // The product 8 388 607.5 is the last below 2^23, 8 388 608 the first
        // at it: whole numbers on one side, the steps in floats on the other.
        RoundCase{"LastProductBelowTwoToThe23", 8388.607F, 8388.61F, "8388.61", "8388,61"},
        RoundCase{"FirstProductAtTwoToThe23", 8388.608F, 8388.61F, "8388.61", "8388,61"},
        RoundCase{"NegativeLastProductBelowTwoToThe23", -8388.607F, -8388.61F, "-8388.61",
                  "-8388,61"},
        RoundCase{"AtTheExactLimit", 16777.216F, 16777.22F, "16777.22", "16777,22"},
        RoundCase{"FarAboveTheExactLimit", 1e30F, 1e30F, "1E+30", "1E+30"},
        // The help's example of the legacy rule: half up would give 9.6.
        RoundCase{"LegacyNotHalfUp", 9.59585F, 9.59F, "9.59", "9,59"},
        // Below zero the hundredths are the floor's, and the digit after it counts from there.
        RoundCase{"NegativeDigitThreeAfterTheFloor", -0.017F, -0.02F, "-0.02", "-0,02"}),
    testing_support::ByName());

// Steps 2 to 6 as whole-number arithmetic on the thousandths count n: k = floor(n / 10), plus one
// when the last digit is above 5, and the result the float nearest to k / 100.
float IntegerModel(std::int64_t n) {
    const std::int64_t k = n / 10 + (n % 10 > 5 ? 1 : 0);
    return static_cast<float>(static_cast<double>(k) / 100.0);
}

TEST(RoundToHundredths, MatchesTheWholeNumberRuleOverTheExactRange) {
    constexpr std::int64_t kExactCounts = std::int64_t{1} << 24;
    std::int64_t mismatches = 0;
    for (std::int64_t n = 0; n < kExactCounts; ++n) {
        // The float nearest to n thousandths; its product with 1000, rounded to float, gives the
        // thousandths count that the rule judges: n, or a neighbour where the float misses it
        // (floats above 16 384 lie more than a thousandth apart).
        const auto value = static_cast<float>(static_cast<double>(n) / 1000.0);
        const auto counted =
            static_cast<std::int64_t>(std::floor(static_cast<float>(value * 1000.0)));
        ASSERT_LE(std::abs(counted - n), 1) << n;
        float rounded = value;
        RoundToHundredths(rounded);
        if (std::bit_cast<std::uint32_t>(rounded) !=
            std::bit_cast<std::uint32_t>(IntegerModel(counted))) {
            if (++mismatches < 10)
                ADD_FAILURE() << "n = " << n << " gives " << rounded;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct TextCase {
    std::string name;
    float value;
    std::string full_stop;
    std::string comma;
};

class ResultTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResultTexts, WriteSevenSignificantDigits) {
    const auto& c = GetParam();
    EXPECT_EQ(ResultText(c.value, "."), c.full_stop);
    EXPECT_EQ(ResultText(c.value, ","), c.comma);
}

INSTANTIATE_TEST_SUITE_P(
    DisplayPath, ResultTexts,
    ::testing::Values(
        TextCase{"Zero", 0.0F, "0", "0"}, TextCase{"NegativeZero", -0.0F, "0", "0"},
        TextCase{"Hundred", 100.0F, "100", "100"},
        TextCase{"LargestPlain", 9999999.0F, "9999999", "9999999"},
        TextCase{"PlainHundredths", 16777.21F, "16777.21", "16777,21"},
        TextCase{"SevenDigits", 123456.7F, "123456.7", "123456,7"},
        TextCase{"MoreThanSevenDigitsRound", 1234.5678F, "1234.568", "1234,568"},
        TextCase{"TenMillion", 1e7F, "1E+07", "1E+07"},
        TextCase{"ExponentWithFraction", 12345678.0F, "1.234568E+07", "1,234568E+07"},
        TextCase{"TieGoesToEvenDown", 10000005.0F, "1E+07", "1E+07"},
        TextCase{"TieGoesToEvenUp", 10000015.0F, "1.000002E+07", "1,000002E+07"},
        TextCase{"NegativeExponent", -3.0e10F, "-3E+10", "-3E+10"},
        TextCase{"LargestFloat", std::numeric_limits<float>::max(), "3.402823E+38", "3,402823E+38"},
        TextCase{"TenThousandth", 0.0001F, "0.0001", "0,0001"},
        TextCase{"Thousandths", 0.005F, "0.005", "0,005"},
        TextCase{"SmallExponent", 0.00001F, "1E-05", "1E-05"},
        TextCase{"SmallWithFraction", 1.5e-5F, "1.5E-05", "1,5E-05"},
        TextCase{"Subnormal", std::numeric_limits<float>::denorm_min(), "1.401298E-45",
                 "1,401298E-45"},
        TextCase{"NegativeFraction", -0.25F, "-0.25", "-0,25"},
        TextCase{"Infinity", std::numeric_limits<float>::infinity(), "inf", "inf"},
        TextCase{"NegativeInfinity", -std::numeric_limits<float>::infinity(), "-inf", "-inf"},
        TextCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), "nan", "nan"},
        TextCase{"NegativeNotANumber", -std::numeric_limits<float>::quiet_NaN(), "nan", "nan"},
        TextCase{"SignallingNotANumber", std::numeric_limits<float>::signaling_NaN(), "nan", "nan"},
        TextCase{"LongestText", -1.2345678e-38F, "-1.234568E-38", "-1,234568E-38"},
        TextCase{"LargestHundredthsBelowTheLimit", 16777.21F, "16777.21", "16777,21"},
        TextCase{"FirstAboveTheLimit", 16777.22F, "16777.22", "16777,22"},
        TextCase{"NotAHundredth", 0.125F, "0.125", "0,125"}),
    testing_support::ByName());

// The C library's %.7G, an independent writer of the same form, on random bit patterns.
TEST(ResultText, AgreesWithPrintfOnRandomFloats) {
    std::mt19937 random(20261222);
    int mismatches = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value) || value == 0.0F)
            continue;
        std::array<char, 32> printed{};
        std::snprintf(printed.data(), printed.size(), "%.7G", static_cast<double>(value));
        std::string expected = printed.data();
        std::replace(expected.begin(), expected.end(), '.', ',');
        if (ResultText(value, ",") != expected && ++mismatches < 10)
            ADD_FAILURE() << std::hexfloat << value << ": " << ResultText(value, ",")
                          << " != " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

// Every shown value below 16 777.216 is the float nearest to a whole number of hundredths, and
// its text is that number of hundredths, without trailing zeros: every one of them, both signs.
TEST(ResultText, WritesEveryHundredthBelowTheExactLimit) {
    int mismatches = 0;
    for (std::int64_t k = 0; k <= 1'677'721; ++k) {
        const auto value = static_cast<float>(static_cast<double>(k) / 100.0);
        std::string expected = std::to_string(k / 100);
        if (k % 100 != 0) {
            expected += ',';
            expected += static_cast<char>('0' + k / 10 % 10);
            if (k % 10 != 0)
                expected += static_cast<char>('0' + k % 10);
        }
        if (ResultText(value, ",") != expected && ++mismatches < 10)
            ADD_FAILURE() << k << ": " << ResultText(value, ",") << " != " << expected;
        if (k != 0 && ResultText(-value, ",") != "-" + expected && ++mismatches < 10)
            ADD_FAILURE() << -k << ": " << ResultText(-value, ",");
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ResultText, WritesIntoABufferOfTheLongestLength) {
    const std::string separator = "\u066B";
    std::string buffer(kResultTextMaxLength + separator.size(), '#');
    const char* end = WriteResultText(-1.2345678e-38F, separator, buffer.data());
    EXPECT_EQ(end, buffer.data() + buffer.size());
    EXPECT_EQ(buffer,
              "-1\u066B"
              "234568E-38");
}

TEST(ResultText, UsesAWholeSeparatorString) {
    EXPECT_EQ(ResultText(2.5F, "\u066B"),
              "2\u066B"
              "5");
}

TEST(RoundsSafely, StopsWhereTheFirstProductOverflows) {
    // The largest float whose product with 1000 still rounds to a finite float.
    const float limit = 0x1.0624dcp+118F;  // about 3.4028234e35
    EXPECT_TRUE(RoundsSafely(limit));
    EXPECT_TRUE(std::isfinite(limit * 1000.0F));
    const float beyond = std::nextafter(limit, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(RoundsSafely(beyond));
    EXPECT_FALSE(std::isfinite(beyond * 1000.0F));
    EXPECT_FALSE(RoundsSafely(-beyond));
    EXPECT_FALSE(RoundsSafely(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(RoundsSafely(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(RoundsSafely(0.0F));
}

TEST(IsShowable, NeedsFiniteValuesInsideTheRoundingRange) {
    EXPECT_TRUE(IsShowable(2.697071));
    EXPECT_TRUE(IsShowable(3.4e35));
    EXPECT_FALSE(IsShowable(3.5e35));
    EXPECT_FALSE(IsShowable(3.5e38));
    EXPECT_FALSE(IsShowable(1e300));
    EXPECT_FALSE(IsShowable(kInf));
    EXPECT_FALSE(IsShowable(std::nan("")));
}

TEST(DisplayCoefficient, GoesThroughShownValue) {
    EXPECT_EQ(DisplayCoefficient(2.697071, "."), "2.7");
    EXPECT_EQ(ShownValue, 2.7F);
    EXPECT_EQ(DisplayCoefficient(0.349650, ","), "0,35");
    EXPECT_EQ(ShownValue, 0.35F);
    // Digits beyond single precision never reach the text.
    EXPECT_EQ(DisplayCoefficient(12.3459999999, "."), "12.35");
}

}  // namespace
}  // namespace harmcalc
