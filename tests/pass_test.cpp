#include "calc/pass.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "calc/display_path.h"
#include "calc/push_pull.h"

namespace harmcalc {
namespace {

using harmcalc::testing_support::PrintTo;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct StatusCase {
    std::string name;
    Ordinates input;
    PassStatus expected;
};

class Status : public ::testing::TestWithParam<StatusCase> {};

TEST_P(Status, IsJudgedBeforeAnythingIsShown) {
    const auto& c = GetParam();
    EXPECT_EQ(CheckPass(c.input, AnalyzeOrdinates(c.input)), c.expected);
    const PassOutcome outcome = RunPass(c.input, ".");
    EXPECT_EQ(outcome.status, c.expected);
    if (c.expected != PassStatus::Shown) {
        for (const auto& text : outcome.texts)
            EXPECT_TRUE(text.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pass, Status,
    ::testing::Values(
        StatusCase{"Typical", {100, 75, 50, 27, 5}, PassStatus::Shown},
        StatusCase{"Linear", {100, 75, 50, 25, 0}, PassStatus::Shown},
        StatusCase{"AllZero", {0, 0, 0, 0, 0}, PassStatus::Undefined},
        StatusCase{"AllEqual", {10, 10, 10, 10, 10}, PassStatus::Undefined},
        StatusCase{"BalancedFundamental", {10, 5, 7, 15, 0}, PassStatus::Undefined},
        // A1 is zero while A2 overflows: no coefficient can be formed either way.
        StatusCase{"ZeroFundamentalWithOverflow", {1e308, 0, 0, 0, 1e308}, PassStatus::Undefined},
        StatusCase{"InfiniteOrdinate", {kInf, 75, 50, 27, 5}, PassStatus::OutOfRange},
        StatusCase{"InfiniteQuiescent", {100, 75, kInf, 27, 5}, PassStatus::OutOfRange},
        StatusCase{"OppositeInfinities", {kInf, 0, 0, 0, kInf}, PassStatus::OutOfRange},
        StatusCase{"NotANumber", {std::nan(""), 75, 50, 27, 5}, PassStatus::OutOfRange},
        StatusCase{"BracketOverflows", {1.7e308, 1.7e308, 0, -1.7e308, 0}, PassStatus::OutOfRange},
        StatusCase{"SquaresOverflow", {1e200, 1e200, 3e200, 1, 1e200}, PassStatus::OutOfRange},
        // A1 of 1e-30 with amplitudes in the thousands puts the total near the rounding limit.
        StatusCase{"HugeCoefficient", {3e-30, 0, 1e4, 0, 0}, PassStatus::OutOfRange},
        StatusCase{"CoefficientBelowRoundingLimit", {3e-30, 0, 4.5e3, 0, 0}, PassStatus::Shown},
        StatusCase{"CoefficientAboveRoundingLimit", {3e-30, 0, 5e3, 0, 0}, PassStatus::OutOfRange},
        // Every square of the total underflows to zero, or loses digits as a subnormal.
        StatusCase{"SquaresUnderflowToZero", {1e-162, 0, 0, 0, 0}, PassStatus::OutOfRange},
        StatusCase{"SquaresSubnormal", {1e-160, 0, 0, 0, 0}, PassStatus::OutOfRange},
        // A4 = Iamax / 12 is the smallest amplitude: its square crosses 2^-1022 between these.
        StatusCase{"SmallestSquareJustNormal", {1.8e-153, 0, 0, 0, 0}, PassStatus::Shown},
        StatusCase{"SmallestSquareJustSubnormal", {1.7e-153, 0, 0, 0, 0}, PassStatus::OutOfRange},
        // Only a nonzero amplitude counts: zeros square to zero exactly.
        StatusCase{
            "TinyWithZeroAmplitudes", {3e-150, 1.5e-150, 0, -1.5e-150, -3e-150}, PassStatus::Shown},
        // A zero fundamental stays undefined, whatever the other amplitudes are.
        StatusCase{
            "ZeroFundamentalWithUnderflow", {1e-170, 0, 0, 1e-170, 0}, PassStatus::Undefined}),
    testing_support::ByName());

TEST(RunPass, ShowsTheFourTextsInOrder) {
    const PassOutcome typical = RunPass({100, 75, 50, 27, 5}, ".");
    ASSERT_EQ(typical.status, PassStatus::Shown);
    EXPECT_EQ(typical.texts, (std::array<std::string, 4>{"2.62", "0.35", "0.52", "2.7"}));
    // The last coefficient shown stays in ShownValue.
    EXPECT_EQ(ShownValue, 2.7F);

    const PassOutcome second = RunPass({120, 90, 55, 25, 2}, ",");
    EXPECT_EQ(second.texts, (std::array<std::string, 4>{"4,92", "3,28", "1,09", "6,01"}));
    EXPECT_EQ(RunPass({5, 27, 50, 75, 100}, ".").texts, typical.texts);
    EXPECT_EQ(RunPass({100, 75, 50, 25, 0}, ".").texts,
              (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(RunPass({10, 6, 7, 13, 0}, ".").texts,
              (std::array<std::string, 4>{"100", "400", "200", "458.26"}));
    // sqrt(1/16 + 1/36 + 1/144) * 3 * 100 = 93.54...: the shape that underflows when tiny.
    EXPECT_EQ(RunPass({1, 0, 0, 0, 0}, ".").texts,
              (std::array<std::string, 4>{"75", "50", "25", "93.54"}));
    EXPECT_EQ(RunPass({1.8e-153, 0, 0, 0, 0}, ".").texts,
              (std::array<std::string, 4>{"75", "50", "25", "93.54"}));
}

struct PushPullCase {
    std::string name;
    double Iamax, Ia1, Ia0;
    std::int16_t row;
    std::array<std::string, 4> texts;
};

class PushPullTexts : public ::testing::TestWithParam<PushPullCase> {};

TEST_P(PushPullTexts, MatchTheWindow) {
    const auto& c = GetParam();
    const PassOutcome outcome =
        RunPass(PushPullOrdinates(c.Iamax, c.Ia1, c.Ia0, AsymmetryFromRow(c.row)), ".");
    ASSERT_EQ(outcome.status, PassStatus::Shown);
    EXPECT_EQ(outcome.texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Pass, PushPullTexts,
    ::testing::Values(PushPullCase{"RowThree", 120, 75, 40, 2, {"0.46", "7.69", "0.23", "7.71"}},
                      PushPullCase{"NoRow", 120, 75, 40, -1, {"0", "7.69", "0", "7.69"}},
                      PushPullCase{"RowTen", 120, 75, 40, 9, {"1.54", "7.69", "0.77", "7.88"}},
                      // 7.7355 has a thousandths digit of 5, which does not raise.
                      PushPullCase{"RowFive", 80, 50, 30, 4, {"0.58", "7.69", "0.58", "7.73"}}),
    testing_support::ByName());

// Each text is handed over before the next coefficient enters ShownValue; nothing at all is
// handed over from a pass that cannot be shown.
TEST(RunPass, HandsEachTextOverInTurn) {
    std::vector<std::pair<std::size_t, float>> seen;
    const auto record = [&](std::size_t i, const std::string&) {
        seen.emplace_back(i, ShownValue);
    };
    EXPECT_EQ(RunPass({100, 75, 50, 27, 5}, ".", record), PassStatus::Shown);
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, float>>{
                        {0, 2.62F}, {1, 0.35F}, {2, 0.52F}, {3, 2.7F}}));
    seen.clear();
    EXPECT_EQ(RunPass({10, 10, 10, 10, 10}, ".", record), PassStatus::Undefined);
    EXPECT_EQ(RunPass({1e308, 1e308, 0, -1e308, 0}, ".", record), PassStatus::OutOfRange);
    EXPECT_TRUE(seen.empty());
}

TEST(RunPass, PushPullOverflowIsOutOfRange) {
    const Ordinates o = PushPullOrdinates(1.7e308, 0, 0, AsymmetryFromRow(9));
    EXPECT_EQ(RunPass(o, ".").status, PassStatus::OutOfRange);
    EXPECT_EQ(RunPass(PushPullOrdinates(0, 0, 40, AsymmetryFromRow(4)), ".").status,
              PassStatus::Undefined);
}

}  // namespace
}  // namespace harmcalc
