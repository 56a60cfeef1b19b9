#include "calc/push_pull.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace harmcalc {
namespace {

using harmcalc::testing_support::PrintTo;

TEST(AsymmetryFromRow, IsRowPlusOneHundredths) {
    EXPECT_EQ(AsymmetryFromRow(-1), 0.0);
    EXPECT_FALSE(std::signbit(AsymmetryFromRow(-1)));
    // The doubles nearest to the decimals, which a correctly rounded division gives.
    const double nearest[] = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10};
    for (std::int16_t row = 0; row <= 9; ++row) {
        EXPECT_EQ(AsymmetryFromRow(row), nearest[row]) << "row " << row;
    }
    EXPECT_EQ(AsymmetryFromRow(2), 0.03);
    EXPECT_EQ(AsymmetryFromRow(9), 0.1);
}

// The factors are computed from k; only for 7 % does 1 - k miss the nearest double to 0.93.
TEST(AsymmetryFromRow, ComputedFactorsMatchDecimalsExceptRowSeven) {
    const double decimals[] = {0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.90};
    for (std::int16_t row = 0; row <= 9; ++row) {
        const double one_minus_k = 1.0 - AsymmetryFromRow(row);
        if (row == 6) {
            EXPECT_EQ(one_minus_k, std::nextafter(0.93, 0.0));
        } else {
            EXPECT_EQ(one_minus_k, decimals[row]) << "row " << row;
        }
    }
}

struct RecordCase {
    std::string name;
    double Iamax, Ia1, Ia0;
    std::int16_t row;
    Ordinates expected;
};

class Records : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Records, AreBuiltFieldByField) {
    const auto& c = GetParam();
    const Ordinates o = PushPullOrdinates(c.Iamax, c.Ia1, c.Ia0, AsymmetryFromRow(c.row));
    const auto same = [](double actual, double expected) {
        // Bit for bit: the sign of a zero counts too.
        return std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected);
    };
    EXPECT_PRED2(same, o.Iamax, c.expected.Iamax);
    EXPECT_PRED2(same, o.Ia1, c.expected.Ia1);
    EXPECT_PRED2(same, o.Ia0, c.expected.Ia0);
    EXPECT_PRED2(same, o.Ia2, c.expected.Ia2);
    EXPECT_PRED2(same, o.Iamin, c.expected.Iamin);
}

INSTANTIATE_TEST_SUITE_P(
    PushPull, Records,
    ::testing::Values(
        // One unit in the last place off the nearest doubles, as the products round.
        RecordCase{"RowThree",
                   120,
                   75,
                   40,
                   2,
                   {std::nextafter(123.6, 200.0), 77.25, 2.4, -72.75, std::nextafter(-116.4, 0.0)}},
        RecordCase{"RowTen", 120, 75, 40, 9, {132, 82.5, 8, -67.5, -108}},
        RecordCase{"RowFive", 80, 50, 30, 4, {84, 52.5, 3, -47.5, -76}},
        RecordCase{"NoRow", 120, 75, 40, -1, {120, 75, 0, -75, -120}},
        RecordCase{"NegativeQuiescentNoRow", 120, 75, -40, -1, {120, 75, -0.0, -75, -120}},
        RecordCase{"Zero", 0, 0, 0, 4, {0, 0, 0, -0.0, -0.0}},
        RecordCase{
            "NegativeInputs",
            -120,
            -75,
            -40,
            2,
            {std::nextafter(-123.6, -200.0), -77.25, -2.4, 72.75, std::nextafter(116.4, 0.0)}},
        // Row 7's computed 1 - k, one unit below 0.93, gives other negative ordinates than the
        // decimal; and Ia1 (1 + k) is not Ia1 + Ia1 k in the last bit for these inputs.
        RecordCase{"RowSevenFactorsFromK",
                   41.401,
                   80.442,
                   40,
                   6,
                   {0x1.62647ecfe9b7dp+5, 0x1.584ab0c88a47fp+6, 0x1.6666666666667p+2,
                    -0x1.2b3e86833c5ffp+6, -0x1.34060029f16b1p+5}},
        RecordCase{"RowThreeProductNotSum",
                   144.907,
                   76.626,
                   40,
                   2,
                   {0x1.2a8227d028a1fp+7, 0x1.3bb2f9873ffadp+6, 0x1.3333333333333p+1,
                    -0x1.294f12c27a637p+6, -0x1.191e9ccb7d417p+7}}),
    testing_support::ByName());

struct CoefficientCase {
    std::string name;
    double Iamax, Ia1, Ia0;
    std::int16_t row;
    double Harm2, Harm3, Harm4, HarmTotal;
};

class PushPullAnalysis : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(PushPullAnalysis, GivesWorkedCoefficients) {
    const auto& c = GetParam();
    const HarmonicResult r =
        AnalyzeOrdinates(PushPullOrdinates(c.Iamax, c.Ia1, c.Ia0, AsymmetryFromRow(c.row)));
    constexpr double kSevenDigits = 5e-7;
    EXPECT_NEAR(r.Harm2, c.Harm2, kSevenDigits);
    EXPECT_NEAR(r.Harm3, c.Harm3, kSevenDigits);
    EXPECT_NEAR(r.Harm4, c.Harm4, kSevenDigits);
    EXPECT_NEAR(r.HarmTotal, c.HarmTotal, kSevenDigits);
}

INSTANTIATE_TEST_SUITE_P(
    PushPull, PushPullAnalysis,
    ::testing::Values(
        CoefficientCase{"RowThree", 120, 75, 40, 2, 0.4615385, 7.692308, 0.2307692, 7.709596},
        CoefficientCase{"RowTen", 120, 75, 40, 9, 1.538462, 7.692308, 0.7692308, 7.882270},
        CoefficientCase{"RowFive", 80, 50, 30, 4, 0.5769231, 7.692308, 0.5769231, 7.735456},
        CoefficientCase{"NoRow", 120, 75, 40, -1, 0, 7.692308, 0, 7.692308}),
    testing_support::ByName());

TEST(PushPullOrdinates, RowThreeAmplitudes) {
    const HarmonicResult r = AnalyzeOrdinates(PushPullOrdinates(120, 75, 40, AsymmetryFromRow(2)));
    EXPECT_NEAR(r.A1, 130, 1e-12);
    EXPECT_NEAR(r.A2, 0.6, 1e-12);
    EXPECT_NEAR(r.A3, 10, 1e-12);
    EXPECT_NEAR(r.A4, 0.3, 1e-12);
}

TEST(PushPullOrdinates, NoRowHasNoEvenHarmonicsWhateverIa0) {
    for (const double Ia0 : {0.0, 40.0, -40.0, 1e6}) {
        const HarmonicResult r = AnalyzeOrdinates(PushPullOrdinates(120, 75, Ia0, 0.0));
        EXPECT_EQ(r.A2, 0.0);
        EXPECT_EQ(r.A4, 0.0);
        EXPECT_EQ(r.Harm2, 0.0);
        EXPECT_EQ(r.Harm4, 0.0);
        EXPECT_NEAR(r.HarmTotal, r.Harm3, 1e-12);
    }
}

// The third harmonic does not depend on the row; the even ones grow in proportion to it.
TEST(PushPullOrdinates, RowScalesOnlyEvenHarmonics) {
    const HarmonicResult three = AnalyzeOrdinates(PushPullOrdinates(120, 75, 40, 0.03));
    for (std::int16_t row = -1; row <= 9; ++row) {
        const double k = AsymmetryFromRow(row);
        const HarmonicResult r = AnalyzeOrdinates(PushPullOrdinates(120, 75, 40, k));
        EXPECT_NEAR(r.Harm3, three.Harm3, 1e-12) << "row " << row;
        EXPECT_NEAR(r.Harm2, three.Harm2 * k / 0.03, 1e-12) << "row " << row;
        EXPECT_NEAR(r.Harm4, three.Harm4 * k / 0.03, 1e-12) << "row " << row;
    }
}

}  // namespace
}  // namespace harmcalc
