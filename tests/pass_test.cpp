#include "calc/pass.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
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
    std::string room(PassTextRoom(1), '\0');
    EXPECT_EQ(WritePass(c.input, ".", room.data()).status, c.expected);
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
            "ZeroFundamentalWithUnderflow", {1e-170, 0, 0, 1e-170, 0}, PassStatus::Undefined},
        // Amplitudes beyond the ordinary magnitudes are judged in full and may still be shown.
        StatusCase{"TinyAmplitudesShown", {1e-151, 0, 0, 0, 0}, PassStatus::Shown},
        StatusCase{"HugeAmplitudesShown", {1e151, 0, 0, 0, 0}, PassStatus::Shown}),
    testing_support::ByName());

TEST(RunPass, ShowsTheFourTextsInOrder) {
    ShownValue = 1.5F;
    const PassOutcome typical = RunPass({100, 75, 50, 27, 5}, ".");
    ASSERT_EQ(typical.status, PassStatus::Shown);
    EXPECT_EQ(typical.texts, (std::array<std::string, 4>{"2.62", "0.35", "0.52", "2.7"}));
    // Without a window to show the texts in, the pass keeps its shown value to itself.
    EXPECT_EQ(ShownValue, 1.5F);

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

// The texts lie in the caller's room one after another, each followed by the delimiter, so a
// batch line is the room itself; the analysis comes back whatever the status.
TEST(WritePass, WritesTheTextsInPlace) {
    const std::string separator = "\u066B";  // two bytes, as some regional settings have
    std::string room(PassTextRoom(separator.size()), '#');
    const PassReport pass = WritePass({100, 75, 50, 27, 5}, separator, room.data());
    ASSERT_EQ(pass.status, PassStatus::Shown);
    const std::string written(room.data(), pass.end);
    EXPECT_EQ(written, "2\u066B62\t0\u066B35\t0\u066B52\t2\u066B7\t");
    EXPECT_EQ(pass.texts,
              (std::array<std::string_view, 4>{"2\u066B62", "0\u066B35", "0\u066B52", "2\u066B7"}));
    EXPECT_EQ(pass.texts[0].data(), room.data());
    EXPECT_EQ(pass.result.HarmTotal, AnalyzeOrdinates({100, 75, 50, 27, 5}).HarmTotal);

    const PassReport line = WritePass({10, 6, 7, 13, 0}, ".", room.data(), '|');
    EXPECT_EQ(std::string(room.data(), line.end), "100|400|200|458.26|");
}

TEST(WritePass, WritesNothingForAPassThatCannotBeShown) {
    std::string room(PassTextRoom(1), '#');
    ShownValue = 1.5F;
    const PassReport undefined = WritePass({10, 5, 7, 15, 0}, ".", room.data());
    EXPECT_EQ(undefined.status, PassStatus::Undefined);
    EXPECT_EQ(undefined.result.A3, 5.0);
    const PassReport out_of_range = WritePass({1e308, 1e308, 0, -1e308, 0}, ".", room.data());
    EXPECT_EQ(out_of_range.status, PassStatus::OutOfRange);
    for (const PassReport& pass : {undefined, out_of_range}) {
        EXPECT_EQ(pass.end, room.data());
        for (const auto text : pass.texts)
            EXPECT_TRUE(text.empty());
    }
    EXPECT_EQ(room, std::string(PassTextRoom(1), '#'));
    EXPECT_EQ(ShownValue, 1.5F);
}

// A window's pass goes through ShownValue, each caption set while it holds that caption's
// rounded coefficient; a pass with a value of its own leaves ShownValue alone, so that passes on
// several threads share nothing.
TEST(WritePass, GoesThroughTheShownValueItIsGiven) {
    std::string room(PassTextRoom(1), '#');
    std::vector<float> at_each_text;
    ShownValue = 1.5F;
    float own = 0.0F;
    WritePass(
        {100, 75, 50, 27, 5}, ".", room.data(), '\t',
        [&](std::size_t, std::string_view) { at_each_text.push_back(own); }, own);
    EXPECT_EQ(at_each_text, (std::vector<float>{2.62F, 0.35F, 0.52F, 2.7F}));
    EXPECT_EQ(own, 2.7F);
    EXPECT_EQ(ShownValue, 1.5F);

    at_each_text.clear();
    WritePass({100, 75, 50, 27, 5}, ".", room.data(), '\t',
              [&](std::size_t, std::string_view) { at_each_text.push_back(ShownValue); });
    EXPECT_EQ(at_each_text, (std::vector<float>{2.62F, 0.35F, 0.52F, 2.7F}));
    EXPECT_EQ(ShownValue, 2.7F);
}

// Texts in the exponent form with seven digits, the longest a pass shows (no coefficient is
// negative), fit the room with a three-byte separator, and nothing beyond it is touched.
TEST(WritePass, LongestTextsFitTheRoom) {
    const std::string separator = ",,,";
    std::string room(PassTextRoom(separator.size()) + 1, '#');
    const PassReport pass = WritePass(
        {1.6231587272030562e-07, -500.29271112484804, -427.53021734464573, -500.29271096253052, 0},
        separator, room.data());
    ASSERT_EQ(pass.status, PassStatus::Shown);
    EXPECT_EQ(pass.texts, (std::array<std::string_view, 4>{"3,,,890271E+16", "1,,,476988E+07",
                                                           "2,,,179551E+16", "4,,,459221E+16"}));
    EXPECT_LE(pass.end, room.data() + PassTextRoom(separator.size()));
    EXPECT_EQ(room.back(), '#');
}

// The older forms hand over the same texts, each as soon as its display path ends (ShownValue
// still holds it), and nothing from a pass not shown.
TEST(RunPass, HandsEachTextOverInTurn) {
    std::vector<std::pair<std::size_t, std::string>> seen;
    std::vector<float> shown;
    const auto record = [&](std::size_t i, const std::string& text) {
        seen.emplace_back(i, text);
        shown.push_back(ShownValue);
    };
    EXPECT_EQ(RunPass({100, 75, 50, 27, 5}, ".", record), PassStatus::Shown);
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::string>>{
                        {0, "2.62"}, {1, "0.35"}, {2, "0.52"}, {3, "2.7"}}));
    EXPECT_EQ(shown, (std::vector<float>{2.62f, 0.35f, 0.52f, 2.7f}));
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
