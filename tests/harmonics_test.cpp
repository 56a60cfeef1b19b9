#include "calc/harmonics.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "calc/display_path.h"
#include "calc/field_value.h"

namespace harmcalc {
namespace {

using harmcalc::testing_support::PrintTo;

// Expected values are given to six decimals.
constexpr double kSixDecimals = 5e-7;

struct WorkedExample {
    std::string name;
    Ordinates input;
    HarmonicResult expected;
};

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, MatchSixDecimals) {
    const auto& [name, input, expected] = GetParam();
    const HarmonicResult r = AnalyzeOrdinates(input);
    EXPECT_NEAR(r.A1, expected.A1, kSixDecimals);
    EXPECT_NEAR(r.A2, expected.A2, kSixDecimals);
    EXPECT_NEAR(r.A3, expected.A3, kSixDecimals);
    EXPECT_NEAR(r.A4, expected.A4, kSixDecimals);
    EXPECT_NEAR(r.Harm2, expected.Harm2, kSixDecimals);
    EXPECT_NEAR(r.Harm3, expected.Harm3, kSixDecimals);
    EXPECT_NEAR(r.Harm4, expected.Harm4, kSixDecimals);
    EXPECT_NEAR(r.HarmTotal, expected.HarmTotal, kSixDecimals);
}

INSTANTIATE_TEST_SUITE_P(
    Analysis, WorkedExamples,
    ::testing::Values(
        WorkedExample{"Typical",
                      {100, 75, 50, 27, 5},
                      {47.666667, 1.25, 0.166667, 0.25, 2.622378, 0.349650, 0.524476, 2.697071}},
        WorkedExample{"Second",
                      {120, 90, 55, 25, 2},
                      {61, 3, 2, 0.666667, 4.918033, 3.278689, 1.092896, 6.010929}},
        WorkedExample{"Linear", {100, 75, 50, 25, 0}, {50, 0, 0, 0, 0, 0, 0, 0}},
        WorkedExample{
            "AboveHundredPercent", {10, 6, 7, 13, 0}, {1, 1, 4, 2, 100, 400, 200, 458.257569}}),
    testing_support::ByName());

TEST(AnalyzeOrdinates, SmallWholeNumbersGiveExactResults) {
    const HarmonicResult second = AnalyzeOrdinates({120, 90, 55, 25, 2});
    EXPECT_EQ(second.A1, 61.0);
    EXPECT_EQ(second.A2, 3.0);
    EXPECT_EQ(second.A3, 2.0);

    const HarmonicResult big = AnalyzeOrdinates({10, 6, 7, 13, 0});
    EXPECT_EQ(big.Harm2, 100.0);
    EXPECT_EQ(big.Harm3, 400.0);
    EXPECT_EQ(big.Harm4, 200.0);

    const HarmonicResult linear = AnalyzeOrdinates({100, 75, 50, 25, 0});
    EXPECT_EQ(linear.A1, 50.0);
    EXPECT_EQ(linear.HarmTotal, 0.0);
}

// Bit patterns pinned for ordinates where the grouping the analysis prescribes and a plausible
// other one give different last bits: another grouping of a bracket, scaling the numerator
// instead of the quotient, another order of the squares' sum, or a division by 3 taken as a
// product with 1.0 / 3.0. Found by a search over three-decimal ordinates. The mean current's
// shift is pinned beside them.
struct BitExactCase {
    std::string name;
    Ordinates input;
    HarmonicResult expected;
    double mean_shift;
};

class BitExact : public ::testing::TestWithParam<BitExactCase> {};

TEST_P(BitExact, GroupingIsAsPrescribed) {
    const auto& [name, input, expected, mean_shift] = GetParam();
    const HarmonicResult r = AnalyzeOrdinates(input);
    EXPECT_EQ(r.A1, expected.A1);
    EXPECT_EQ(r.A2, expected.A2);
    EXPECT_EQ(r.A3, expected.A3);
    EXPECT_EQ(r.A4, expected.A4);
    EXPECT_EQ(r.Harm2, expected.Harm2);
    EXPECT_EQ(r.Harm3, expected.Harm3);
    EXPECT_EQ(r.Harm4, expected.Harm4);
    EXPECT_EQ(r.HarmTotal, expected.HarmTotal);
    EXPECT_EQ(MeanCurrentShift(input), mean_shift);
}

INSTANTIATE_TEST_SUITE_P(
    Analysis, BitExact,
    ::testing::Values(
        BitExactCase{"BracketsAndSquares",
                     {19.025, 143.761, 123.592, 19.099, 72.051},
                     {0x1.7e0f04c756b2cp+4, 0x1.38374bc6a7efap+5, 0x1.9322222222221p+5,
                      0x1.e32b020c49babp+3, 0x1.46e0a6f5aa431p+7, 0x1.a610779dc4ad9p+7,
                      0x1.f9db7deb8f135p+5, 0x1.124ef53451fe8p+8},
                     -0x1.b1020c49ba5e4p+5},
        // Times 1.0 / 3.0 gives A1 ...490, A4 with 6 Ia0 added before 4 (Ia1 + Ia2) is taken
        // ...832, and (100 A4) / A1 gives Harm4 ...ac1.
        BitExactCase{
            "DivisionRegroupingAndScaledQuotient",
            {92.758, 95.900, 98.953, 5.516, 134.721},
            {0x1.023ece2a53491p+4, 0x1.d92b020c49bap+2, 0x1.28f983c131d5bp+5, 0x1.1505a1cac0831p+5,
             0x1.6e72cd14cddf8p+5, 0x1.cbfd0a0fa38abp+7, 0x1.ad155d5760acp+7, 0x1.3dd79cd98cc5cp+8},
            -0x1.b3c083126e978p+4},
        // As grouped the shift is the double nearest to -43.696; 2 Ia1 + 2 Ia2 taken apart
        // gives -43.69600000000001.
        BitExactCase{"MeanShiftGrouping",
                     {20.155, 127.115, 114.566, 38.26, 74.315},
                     {0x1.72147ae147ae1p+3, 0x1.0d52f1a9fbe77p+5, 0x1.3528f5c28f5c2p+5,
                      0x1.40f9db22d0e55p+3, 0x1.23191fc3ca6e8p+8, 0x1.4e279f7cf4d24p+8,
                      0x1.5aed12ed12ed1p+6, 0x1.c3932d472386dp+8},
                     -43.696}),
    testing_support::ByName());

TEST(AnalyzeOrdinates, TypicalTotalIsBitExact) {
    const HarmonicResult typical = AnalyzeOrdinates({100, 75, 50, 27, 5});
    EXPECT_EQ(typical.HarmTotal, 0x1.5939a308c8a87p+1);  // (100 * root) / A1 ends in ...88
}

// The total comes from the unrounded amplitudes, not from the shown coefficients: for the
// typical set the root of the three coefficients as shown would be shown as 2.69.
TEST(AnalyzeOrdinates, TotalIsNotTheRootOfTheShownCoefficients) {
    const HarmonicResult r = AnalyzeOrdinates({100, 75, 50, 27, 5});
    const auto shown = [](double coefficient) {
        return FieldValue(DisplayCoefficient(coefficient, "."));
    };
    const double h2 = shown(r.Harm2);
    const double h3 = shown(r.Harm3);
    const double h4 = shown(r.Harm4);
    EXPECT_EQ(DisplayCoefficient(std::sqrt((h2 * h2 + h3 * h3) + h4 * h4), "."), "2.69");
    EXPECT_EQ(DisplayCoefficient(r.HarmTotal, "."), "2.7");
    const double root = std::sqrt((r.A2 * r.A2 + r.A3 * r.A3) + r.A4 * r.A4);
    EXPECT_EQ(r.HarmTotal, (root / r.A1) * 100.0);
}

struct UndefinedCase {
    std::string name;
    Ordinates input;
};

class ZeroFundamental : public ::testing::TestWithParam<UndefinedCase> {};

TEST_P(ZeroFundamental, LeavesCoefficientsWithoutValue) {
    const HarmonicResult r = AnalyzeOrdinates(GetParam().input);
    EXPECT_EQ(r.A1, 0.0);
    EXPECT_FALSE(std::isfinite(r.Harm2) && std::isfinite(r.HarmTotal));
}

INSTANTIATE_TEST_SUITE_P(Analysis, ZeroFundamental,
                         ::testing::Values(UndefinedCase{"AllZero", {0, 0, 0, 0, 0}},
                                           UndefinedCase{"AllEqual", {10, 10, 10, 10, 10}},
                                           UndefinedCase{"Balanced", {10, 5, 7, 15, 0}}),
                         testing_support::ByName());

TEST(AnalyzeOrdinates, ZeroFundamentalKeepsAmplitudes) {
    const HarmonicResult r = AnalyzeOrdinates({10, 5, 7, 15, 0});
    EXPECT_EQ(r.A2, 1.0);
    EXPECT_EQ(r.A3, 5.0);
    EXPECT_NEAR(r.A4, 2.333333, kSixDecimals);
}

void ExpectSameResult(const HarmonicResult& a, const HarmonicResult& b) {
    EXPECT_EQ(a.A1, b.A1);
    EXPECT_EQ(a.A2, b.A2);
    EXPECT_EQ(a.A3, b.A3);
    EXPECT_EQ(a.A4, b.A4);
    EXPECT_EQ(a.Harm2, b.Harm2);
    EXPECT_EQ(a.Harm3, b.Harm3);
    EXPECT_EQ(a.Harm4, b.Harm4);
    EXPECT_EQ(a.HarmTotal, b.HarmTotal);
}

// Whole numbers and sixteenths of moderate size keep every bracket exact, so reversal, shift and
// doubling must give exactly the same coefficients.
class Invariance : public ::testing::Test {
  protected:
    Ordinates Generate() {
        std::uniform_int_distribution<std::int64_t> sixteenths(-16'000'000, 16'000'000);
        const auto next = [&] { return static_cast<double>(sixteenths(random_)) / 16.0; };
        return {next(), next(), next(), next(), next()};
    }
    std::mt19937_64 random_{20261222};
    static constexpr int kCases = 20000;
};

TEST_F(Invariance, ReadingEndForEnd) {
    for (int i = 0; i < kCases; ++i) {
        const Ordinates o = Generate();
        SCOPED_TRACE(testing::Message()
                     << o.Iamax << ' ' << o.Ia1 << ' ' << o.Ia0 << ' ' << o.Ia2 << ' ' << o.Iamin);
        ExpectSameResult(AnalyzeOrdinates(o),
                         AnalyzeOrdinates({o.Iamin, o.Ia2, o.Ia0, o.Ia1, o.Iamax}));
        if (HasFailure())
            return;
    }
}

TEST_F(Invariance, ShiftingAllOrdinates) {
    for (int i = 0; i < kCases; ++i) {
        const Ordinates o = Generate();
        const double shift = Generate().Ia0;
        const HarmonicResult shifted = AnalyzeOrdinates(
            {o.Iamax + shift, o.Ia1 + shift, o.Ia0 + shift, o.Ia2 + shift, o.Iamin + shift});
        ExpectSameResult(AnalyzeOrdinates(o), shifted);
        if (HasFailure())
            return;
    }
}

TEST_F(Invariance, ScalingAllOrdinates) {
    for (int i = 0; i < kCases; ++i) {
        const Ordinates o = Generate();
        const HarmonicResult r = AnalyzeOrdinates(o);
        const HarmonicResult doubled =
            AnalyzeOrdinates({2 * o.Iamax, 2 * o.Ia1, 2 * o.Ia0, 2 * o.Ia2, 2 * o.Iamin});
        EXPECT_EQ(doubled.A1, 2 * r.A1);
        EXPECT_EQ(doubled.A4, 2 * r.A4);
        EXPECT_EQ(doubled.Harm2, r.Harm2);
        EXPECT_EQ(doubled.HarmTotal, r.HarmTotal);

        // Any other factor cancels in the coefficients up to rounding.
        const double factor = 0.37;
        const HarmonicResult scaled = AnalyzeOrdinates(
            {factor * o.Iamax, factor * o.Ia1, factor * o.Ia0, factor * o.Ia2, factor * o.Iamin});
        if (r.A1 > 1e-3 * (std::fabs(o.Iamax) + std::fabs(o.Iamin))) {
            EXPECT_NEAR(scaled.Harm3, r.Harm3, 1e-9 * (1 + r.Harm3));
            EXPECT_NEAR(scaled.HarmTotal, r.HarmTotal, 1e-9 * (1 + r.HarmTotal));
        }
        if (HasFailure())
            return;
    }
}

TEST(AnalyzeOrdinates, WorkedInvariances) {
    const HarmonicResult typical = AnalyzeOrdinates({100, 75, 50, 27, 5});
    ExpectSameResult(typical, AnalyzeOrdinates({5, 27, 50, 75, 100}));
    ExpectSameResult(typical, AnalyzeOrdinates({110, 85, 60, 37, 15}));
    const HarmonicResult doubled = AnalyzeOrdinates({200, 150, 100, 54, 10});
    EXPECT_EQ(doubled.A1, 2 * typical.A1);
    EXPECT_EQ(doubled.A3, 2 * typical.A3);
    EXPECT_EQ(doubled.Harm4, typical.Harm4);
    EXPECT_EQ(doubled.HarmTotal, typical.HarmTotal);
}

}  // namespace
}  // namespace harmcalc
