#include "calc/stage_analysis.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "calc/push_pull.h"

namespace harmcalc {
namespace {

using harmcalc::testing_support::PrintTo;

constexpr double kInf = std::numeric_limits<double>::infinity();

std::array<double, 5> Values(const Ordinates& o) {
    return {o.Iamax, o.Ia1, o.Ia0, o.Ia2, o.Iamin};
}

// The README's own case, worked by hand: B1 = 143/3, B2 = 5/4, B3 = -1/6, B4 = -1/4,
// dI = 309/6 - 50 = 3/2.
TEST(StageAnalysis, TypicalCaseFiguresAgainstHandWork) {
    const StageAnalysis s = AnalyzeStage({100, 75, 50, 27, 5});
    ASSERT_EQ(s.status, PassStatus::Shown);
    EXPECT_NEAR(s.signed_amplitudes[0], 47.666666666666667, 1e-13);
    EXPECT_EQ(s.signed_amplitudes[1], 1.25);
    EXPECT_NEAR(s.signed_amplitudes[2], -0.16666666666666667, 1e-15);
    EXPECT_EQ(s.signed_amplitudes[3], -0.25);
    EXPECT_EQ(s.phases[0], RelativePhase::InPhase);
    EXPECT_EQ(s.phases[1], RelativePhase::Opposite);
    EXPECT_EQ(s.phases[2], RelativePhase::Opposite);
    ASSERT_TRUE(s.levels_db[0] && s.levels_db[1] && s.levels_db[2]);
    // 20 log10(15/572), 20 log10(1/286), 20 log10(3/572)
    EXPECT_NEAR(*s.levels_db[0], -31.626095, 1e-6);
    EXPECT_NEAR(*s.levels_db[1], -49.127321, 1e-6);
    EXPECT_NEAR(*s.levels_db[2], -45.605495, 1e-6);
    EXPECT_EQ(s.mean_shift, 1.5);
    EXPECT_EQ(s.mean_current, 51.5);
    ASSERT_TRUE(s.mean_shift_percent);
    EXPECT_EQ(*s.mean_shift_percent, 3.0);
    // sqrt(1.25^2 + 0.25^2) / (143/3) * 100 = 2.6743109..., and 0.5 / 143 * 100.
    EXPECT_NEAR(s.even_part, 2.6743109, 1e-6);
    EXPECT_NEAR(s.odd_part, 0.34965035, 1e-8);
    ASSERT_TRUE(s.second_to_third);
    EXPECT_NEAR(*s.second_to_third, 7.5, 1e-13);
}

TEST(StageAnalysis, AmplitudesAreThePassesToTheLastBit) {
    for (const Ordinates& o :
         {Ordinates{100, 75, 50, 27, 5}, Ordinates{5, 27, 50, 75, 100},
          PushPullOrdinates(120, 75, 40, 0.03), Ordinates{-3.7e-9, 1.1e-9, -2e-10, 4e-9, 9e-9}}) {
        const StageAnalysis s = AnalyzeStage(o);
        ASSERT_EQ(s.status, PassStatus::Shown);
        const HarmonicResult r = AnalyzeOrdinates(o);
        EXPECT_EQ(std::fabs(s.signed_amplitudes[0]), r.A1);
        EXPECT_EQ(std::fabs(s.signed_amplitudes[1]), r.A2);
        EXPECT_EQ(std::fabs(s.signed_amplitudes[2]), r.A3);
        EXPECT_EQ(std::fabs(s.signed_amplitudes[3]), r.A4);
        EXPECT_EQ(s.odd_part, r.Harm3);
        EXPECT_EQ(s.mean_shift, MeanCurrentShift(o));
    }
}

// The same stage read the other way up: the fundamental turns, and with the fundamental taken
// at phase zero every harmonic keeps its phase.
TEST(StageAnalysis, PhasesAreRelativeToTheFundamental) {
    const StageAnalysis s = AnalyzeStage({5, 27, 50, 75, 100});
    ASSERT_EQ(s.status, PassStatus::Shown);
    EXPECT_LT(s.signed_amplitudes[0], 0.0);
    EXPECT_GT(s.signed_amplitudes[2], 0.0);
    EXPECT_EQ(s.phases[0], RelativePhase::InPhase);
    EXPECT_EQ(s.phases[1], RelativePhase::Opposite);
    EXPECT_EQ(s.phases[2], RelativePhase::Opposite);

    // A flattened top: the 2nd opposite to the fundamental.
    const StageAnalysis t = AnalyzeStage({80, 70, 50, 25, 0});
    ASSERT_EQ(t.status, PassStatus::Shown);
    EXPECT_EQ(t.signed_amplitudes[1], -5.0);
    EXPECT_EQ(t.phases[0], RelativePhase::Opposite);
}

TEST(StageAnalysis, ZeroHarmonicsHaveNoLevelPhaseOrRatio) {
    const StageAnalysis s = AnalyzeStage({100, 75, 50, 25, 0});
    ASSERT_EQ(s.status, PassStatus::Shown);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_FALSE(s.levels_db[n]);
        EXPECT_EQ(s.phases[n], RelativePhase::None);
    }
    EXPECT_FALSE(s.second_to_third);
    EXPECT_EQ(s.even_part, 0.0);
    EXPECT_EQ(s.mean_shift, 0.0);
}

TEST(StageAnalysis, NoPercentageOfAZeroQuiescentCurrent) {
    // pp without asymmetry: the arms' quiescent currents cancel.
    const StageAnalysis s = AnalyzeStage(PushPullOrdinates(120, 75, 40, 0.0));
    ASSERT_EQ(s.status, PassStatus::Shown);
    EXPECT_FALSE(s.mean_shift_percent);
    EXPECT_EQ(s.mean_current, s.mean_shift);
}

TEST(StageAnalysis, LevelOfAHarmonicFarBelowTheFundamentalIsFinite) {
    // A2 / A1 is below the normal range; the level is still a number.
    const StageAnalysis s = AnalyzeStage({1e160, 0.5e160, -4e-154, -0.5e160, -1e160});
    ASSERT_EQ(s.status, PassStatus::Shown);
    ASSERT_TRUE(s.levels_db[0]);
    EXPECT_TRUE(std::isfinite(*s.levels_db[0]));
    EXPECT_LT(*s.levels_db[0], -5000.0);
}

struct StatusRow {
    std::string name;
    Ordinates input;
    PassStatus expected;
};

class StageStatus : public ::testing::TestWithParam<StatusRow> {};

TEST_P(StageStatus, IsThePasses) {
    const auto& c = GetParam();
    const StageAnalysis s = AnalyzeStage(c.input);
    EXPECT_EQ(s.status, c.expected);
    EXPECT_EQ(s.status, CheckPass(c.input, AnalyzeOrdinates(c.input)));
}

INSTANTIATE_TEST_SUITE_P(
    Stage, StageStatus,
    ::testing::Values(StatusRow{"Typical", {100, 75, 50, 27, 5}, PassStatus::Shown},
                      StatusRow{"AllEqual", {50, 50, 50, 50, 50}, PassStatus::Undefined},
                      StatusRow{"BalancedFundamental", {10, 5, 7, 15, 0}, PassStatus::Undefined},
                      StatusRow{"InfiniteOrdinate", {kInf, 75, 50, 27, 5}, PassStatus::OutOfRange},
                      StatusRow{
                          "NotANumber", {std::nan(""), 75, 50, 27, 5}, PassStatus::OutOfRange},
                      StatusRow{"SquareBelowNormal", {1e-162, 0, 0, 0, 0}, PassStatus::OutOfRange}),
    harmcalc::testing_support::ByName{});

// A named set of ordinates, for the suites that take nothing else.
struct OrdinatesRow {
    std::string name;
    Ordinates input;
};

void PrintTo(const OrdinatesRow& row, std::ostream* out) {
    *out << row.name;
}

class Waveform : public ::testing::TestWithParam<OrdinatesRow> {};

// The current from the Fourier form, an evaluation apart from the one under test.
long double FourierCurrent(const StageAnalysis& s, long double degrees) {
    const long double t = degrees * std::numbers::pi_v<long double> / 180.0L;
    long double i = static_cast<long double>(s.ordinates.Ia0) + s.mean_shift;
    for (int n = 1; n <= 4; ++n)
        i += static_cast<long double>(s.signed_amplitudes[static_cast<std::size_t>(n - 1)]) *
             std::cos(n * t);
    return i;
}

long double Scale(const Ordinates& o) {
    long double m = 0;
    for (double v : Values(o))
        m = std::max(m, std::fabs(static_cast<long double>(v)));
    return m;
}

TEST_P(Waveform, PassesThroughTheOrdinatesExactly) {
    const StageAnalysis s = AnalyzeStage(GetParam().input);
    ASSERT_EQ(s.status, PassStatus::Shown);
    const auto typed = Values(s.ordinates);
    for (std::size_t steps : {1U, 5U, 7U, 12U, 36U, 100U, 360U}) {
        SCOPED_TRACE(steps);
        const auto samples = SampleWaveform(s, steps);
        for (std::size_t i = 0; i < kOrdinateDegrees.size(); ++i) {
            const auto at = std::find_if(samples.begin(), samples.end(), [&](const auto& p) {
                return p.degrees == kOrdinateDegrees[i];
            });
            ASSERT_NE(at, samples.end()) << kOrdinateDegrees[i];
            EXPECT_EQ(at->current, typed[i]) << kOrdinateDegrees[i];
            // The mirror image 360 - theta.
            const auto mirror = std::find_if(samples.begin(), samples.end(), [&](const auto& p) {
                return p.degrees == 360 - kOrdinateDegrees[i];
            });
            ASSERT_NE(mirror, samples.end());
            EXPECT_EQ(mirror->current, typed[i]);
        }
        // Every grid angle, each angle once, in order.
        for (std::size_t k = 0; k <= steps; ++k) {
            const double degrees = 360.0 * static_cast<double>(k) / static_cast<double>(steps);
            EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [&](const auto& p) {
                return p.degrees == degrees;
            })) << degrees;
        }
        for (std::size_t i = 1; i < samples.size(); ++i)
            EXPECT_LT(samples[i - 1].degrees, samples[i].degrees);
        EXPECT_EQ(samples.front().degrees, 0.0);
        EXPECT_EQ(samples.back().degrees, 360.0);
    }
}

TEST_P(Waveform, IsTheFourierSeriesBetweenTheOrdinates) {
    const StageAnalysis s = AnalyzeStage(GetParam().input);
    ASSERT_EQ(s.status, PassStatus::Shown);
    const long double tolerance = Scale(s.ordinates) * 1e-13L;
    for (const auto& p : SampleWaveform(s, 72)) {
        const long double t = p.degrees * std::numbers::pi_v<long double> / 180.0L;
        EXPECT_NEAR(p.current, static_cast<double>(FourierCurrent(s, p.degrees)),
                    static_cast<double>(tolerance))
            << p.degrees;
        const long double fundamental = static_cast<long double>(s.ordinates.Ia0) + s.mean_shift +
                                        s.signed_amplitudes[0] * std::cos(t);
        EXPECT_NEAR(p.fundamental, static_cast<double>(fundamental), static_cast<double>(tolerance))
            << p.degrees;
    }
}

// Every row with a quiescent current has the shift as its percentage, whatever its sign (the
// Negative row's Ia0 is below zero).
TEST_P(Waveform, MeanShiftIsAPercentageOfTheQuiescentCurrent) {
    const StageAnalysis s = AnalyzeStage(GetParam().input);
    ASSERT_EQ(s.status, PassStatus::Shown);
    ASSERT_NE(s.ordinates.Ia0, 0.0);
    ASSERT_TRUE(s.mean_shift_percent);
    EXPECT_EQ(*s.mean_shift_percent, (s.mean_shift / s.ordinates.Ia0) * 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, Waveform,
    ::testing::Values(OrdinatesRow{"SingleEnded", {100, 75, 50, 27, 5}},
                      OrdinatesRow{"Inverted", {5, 27, 50, 75, 100}},
                      OrdinatesRow{"PushPull", PushPullOrdinates(120, 75, 40, 0.03)},
                      OrdinatesRow{"PushPullTenPercent", PushPullOrdinates(88.5, 61.25, 12, 0.1)},
                      OrdinatesRow{"Negative", {-5, -20, -40, -71, -100}},
                      OrdinatesRow{"Tiny", {1.3e-9, 9.1e-10, 5e-10, 2.2e-10, 1e-11}},
                      OrdinatesRow{"Large", {7.1e150, 5e150, 3.3e150, 1.2e150, -4e149}},
                      OrdinatesRow{"Irregular", {0.1, 0.7, 0.3, 0.9, 0.2}}),
    harmcalc::testing_support::ByName{});

class Drive : public ::testing::TestWithParam<OrdinatesRow> {};

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_P(Drive, FullDriveIsThePassToTheLastBit) {
    const Ordinates& o = GetParam().input;
    const StageAnalysis s = AnalyzeStage(o);
    ASSERT_EQ(s.status, PassStatus::Shown);
    for (const char* separator : {".", ","}) {
        const auto rows = DriveCurve(s, 10, separator);
        ASSERT_EQ(rows.size(), 10U);
        const DriveRow& full = rows.back();
        EXPECT_EQ(full.drive, 1.0);
        const auto typed = Values(o);
        const auto row = Values(full.ordinates);
        for (std::size_t i = 0; i < typed.size(); ++i)
            EXPECT_TRUE(SameBits(row[i], typed[i]));
        const HarmonicResult r = AnalyzeOrdinates(o);
        for (const auto& [got, want] :
             {std::pair{full.result.A1, r.A1}, std::pair{full.result.A2, r.A2},
              std::pair{full.result.A3, r.A3}, std::pair{full.result.A4, r.A4},
              std::pair{full.result.Harm2, r.Harm2}, std::pair{full.result.Harm3, r.Harm3},
              std::pair{full.result.Harm4, r.Harm4},
              std::pair{full.result.HarmTotal, r.HarmTotal}}) {
            EXPECT_TRUE(SameBits(got, want)) << got << " " << want;
        }
        const PassOutcome pass = RunPass(o, separator);
        EXPECT_EQ(full.status, pass.status);
        EXPECT_EQ(full.texts, pass.texts);
        EXPECT_TRUE(SameBits(full.mean_shift, MeanCurrentShift(o)));
    }
}

// A second evaluation: the five-ordinate analysis is exact for a quartic, so at a drive d the
// amplitudes are the Chebyshev coefficients of p(d x), worked from B1..B4 in long double:
// B1(d) = (B1 - 3 B3) d + 3 B3 d^3, B2(d) = (B2 - 4 B4) d^2 + 4 B4 d^4, B3(d) = B3 d^3,
// B4(d) = B4 d^4, dI(d) = B2(d) - B4(d).
TEST_P(Drive, ReducedDrivesFollowTheQuartic) {
    const StageAnalysis s = AnalyzeStage(GetParam().input);
    ASSERT_EQ(s.status, PassStatus::Shown);
    const auto rows = DriveCurve(s, 20, ".");
    ASSERT_EQ(rows.size(), 20U);
    const long double b1 = s.signed_amplitudes[0];
    const long double b2 = s.signed_amplitudes[1];
    const long double b3 = s.signed_amplitudes[2];
    const long double b4 = s.signed_amplitudes[3];
    const long double scale = Scale(s.ordinates);
    for (std::size_t k = 1; k <= rows.size(); ++k) {
        const DriveRow& row = rows[k - 1];
        SCOPED_TRACE(k);
        const long double d = static_cast<long double>(k) / 20.0L;
        EXPECT_EQ(row.drive, static_cast<double>(k) / 20.0);
        const long double a1 = std::fabs((b1 - 3 * b3) * d + 3 * b3 * d * d * d);
        const long double a2 = std::fabs((b2 - 4 * b4) * d * d + 4 * b4 * d * d * d * d);
        const long double a3 = std::fabs(b3 * d * d * d);
        const long double a4 = std::fabs(b4 * d * d * d * d);
        const long double tolerance = scale * 1e-13L;
        EXPECT_NEAR(row.result.A1, static_cast<double>(a1), static_cast<double>(tolerance));
        EXPECT_NEAR(row.result.A2, static_cast<double>(a2), static_cast<double>(tolerance));
        EXPECT_NEAR(row.result.A3, static_cast<double>(a3), static_cast<double>(tolerance));
        EXPECT_NEAR(row.result.A4, static_cast<double>(a4), static_cast<double>(tolerance));
        const long double b2d = (b2 - 4 * b4) * d * d + 4 * b4 * d * d * d * d;
        const long double b4d = b4 * d * d * d * d;
        EXPECT_NEAR(row.mean_shift, static_cast<double>(b2d - b4d), static_cast<double>(tolerance));
        EXPECT_EQ(row.status, PassStatus::Shown);
        EXPECT_EQ(row.ordinates.Ia0, s.ordinates.Ia0);
        // The relative figures, where they are well away from zero.
        if (a1 > scale * 1e-3L) {
            EXPECT_NEAR(row.result.Harm2, static_cast<double>(a2 / a1 * 100), 1e-9);
            EXPECT_NEAR(row.result.Harm3, static_cast<double>(a3 / a1 * 100), 1e-9);
            EXPECT_NEAR(row.result.Harm4, static_cast<double>(a4 / a1 * 100), 1e-9);
        }
    }
}

// And the ordinates themselves against the Lagrange form of the quartic through the typed ones.
TEST_P(Drive, ReducedOrdinatesLieOnTheInterpolatingQuartic) {
    const Ordinates& o = GetParam().input;
    const StageAnalysis s = AnalyzeStage(o);
    ASSERT_EQ(s.status, PassStatus::Shown);
    const std::array<long double, 5> nodes = {1.0L, 0.5L, 0.0L, -0.5L, -1.0L};
    const auto typed = Values(o);
    const auto lagrange = [&](long double x) {
        long double sum = 0;
        for (std::size_t j = 0; j < 5; ++j) {
            long double term = typed[j];
            for (std::size_t m = 0; m < 5; ++m) {
                if (m != j)
                    term *= (x - nodes[m]) / (nodes[j] - nodes[m]);
            }
            sum += term;
        }
        return sum;
    };
    const double tolerance = static_cast<double>(Scale(o) * 1e-13L);
    for (double d : {0.1, 0.3, 0.45, 0.5, 0.8, 0.95}) {
        const Ordinates r = DriveOrdinates(s, d);
        const auto got = Values(r);
        const std::array<long double, 5> at = {d, d / 2, 0, -d / 2, -d};
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], static_cast<double>(lagrange(at[i])), tolerance) << d << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stage, Drive,
    ::testing::Values(OrdinatesRow{"SingleEnded", {100, 75, 50, 27, 5}},
                      OrdinatesRow{"Inverted", {5, 27, 50, 75, 100}},
                      OrdinatesRow{"PushPull", PushPullOrdinates(120, 75, 40, 0.03)},
                      OrdinatesRow{"PushPullSevenPercent", PushPullOrdinates(97, 64.5, 21, 0.07)},
                      OrdinatesRow{"Negative", {-5, -20, -40, -71, -100}},
                      OrdinatesRow{"Tiny", {1.3e-9, 9.1e-10, 5e-10, 2.2e-10, 1e-11}},
                      OrdinatesRow{"Large", {7.1e150, 5e150, 3.3e150, 1.2e150, -4e149}},
                      OrdinatesRow{"StrongSecond", {100, 40, 15, 4, 0}}),
    harmcalc::testing_support::ByName{});

TEST(DriveCurve, StepsAreCountedFromTheSmallestDrive) {
    const StageAnalysis s = AnalyzeStage({100, 75, 50, 27, 5});
    const auto rows = DriveCurve(s, 10, ",");
    ASSERT_EQ(rows.size(), 10U);
    EXPECT_EQ(rows.front().drive, 0.1);
    EXPECT_EQ(rows[4].drive, 0.5);
    // At half the swing: B1 = 24.0208333..., B2 = 0.5, B3 = -0.0208333..., B4 = -0.015625.
    EXPECT_NEAR(rows[4].result.Harm2, 2.0815265, 1e-6);
    EXPECT_NEAR(rows[4].result.Harm3, 0.0867303, 1e-6);
    EXPECT_NEAR(rows[4].result.Harm4, 0.0650477, 1e-6);
    EXPECT_NEAR(rows[4].mean_shift, 0.515625, 1e-12);
    EXPECT_EQ(rows.back().texts, (std::array<std::string, 4>{"2,62", "0,35", "0,52", "2,7"}));
}

TEST(DriveCurve, FundamentalCanVanishInsideTheSwing) {
    // p(x) = -2 x + 4 x^3: B1 = 1, B3 = 1, and B1(d) = -2 d + 3 d^3 is zero at d = sqrt(2/3).
    const Ordinates o{2.0, -0.5, 0.0, 0.5, -2.0};
    const StageAnalysis s = AnalyzeStage(o);
    ASSERT_EQ(s.status, PassStatus::Shown);
    EXPECT_EQ(s.signed_amplitudes[0], 1.0);
    EXPECT_EQ(s.signed_amplitudes[2], 1.0);
    // sqrt(2/3) = 0.8165 falls between rows: each is shown, the one below with a large 3rd.
    const auto rows = DriveCurve(s, 10, ".");
    for (const auto& row : rows)
        EXPECT_EQ(row.status, PassStatus::Shown);
    EXPECT_GT(rows[7].result.Harm3, 100.0);
}

}  // namespace
}  // namespace harmcalc

namespace harmcalc {
namespace {

// Units in the last place between two doubles of the same sign.
long long UlpsApart(double a, double b) {
    long long x = 0;
    long long y = 0;
    std::memcpy(&x, &a, sizeof a);
    std::memcpy(&y, &b, sizeof b);
    return x > y ? x - y : y - x;
}

// ---- The stage's report ---------------------------------------------------------------------

// The README's case as the page shows its figures, and the texts the picture lays out.
TEST(StageReport, TypicalCaseTexts) {
    const StageReport r = ReportStage({false, {100, 75, 50, 27, 5}, -1}, ",");
    ASSERT_EQ(r.analysis.status, PassStatus::Shown);
    EXPECT_EQ(r.result_texts, (std::array<std::string, 4>{"2,62", "0,35", "0,52", "2,7"}));
    EXPECT_EQ(r.case_line, "SE: Iamax = 100, Ia1 = 75, Ia0 = 50, Ia2 = 27, Iamin = 5 mA");
    EXPECT_EQ(r.results_line, "Кг2 = 2,62 %,   Кг3 = 0,35 %,   Кг4 = 0,52 %,   Кг = 2,7 %");
    EXPECT_EQ(r.figures_line,
              "ΔI = 1,5 mA (3,00 % от Ia0);   чётные √(Кг2² + Кг4²) = 2,67 %, нечётные Кг3 = "
              "0,35 %");
    EXPECT_EQ(r.bar_percents, (std::array<std::string, 4>{"100 %", "2,62 %", "0,35 %", "0,52 %"}));
    EXPECT_EQ(r.bar_levels_text,
              (std::array<std::string, 4>{"0,00 дБ", "−31,63 дБ", "−49,13 дБ", "−45,61 дБ"}));
    EXPECT_EQ(r.figures.levels, "2-я −31,63 дБ, 3-я −49,13 дБ, 4-я −45,61 дБ");
    EXPECT_EQ(r.figures.phases, "2-я в фазе, 3-я в противофазе, 4-я в противофазе");
    EXPECT_EQ(r.figures.mean_current, "51,50 mA");
    EXPECT_EQ(r.figures.mean_shift, "1,50 mA (3,00 % от Ia0)");
    EXPECT_EQ(r.figures.even_part, "2,67 %");
    EXPECT_EQ(r.figures.odd_part, "0,35 %");
    ASSERT_EQ(r.drive.size(), kReportDriveSteps);
    EXPECT_EQ(r.drive.back().percent, 100.0);
    // The largest coefficient along the drive: Кг at 90 %.
    EXPECT_EQ(r.drive_peak, r.drive[17].coefficients[3]);
    EXPECT_EQ(r.period.size(), SampleWaveform(r.analysis, kReportPeriodSteps).size());
}

// A zero harmonic has no level: its bar has none, and the page says so.
TEST(StageReport, ZeroHarmonicsReadNone) {
    const StageReport r = ReportStage({false, {100, 75, 50, 25, 0}, -1}, ".");
    ASSERT_EQ(r.analysis.status, PassStatus::Shown);
    EXPECT_EQ(r.bar_levels_text, (std::array<std::string, 4>{"0.00 дБ", "нет", "нет", "нет"}));
    EXPECT_FALSE(r.bar_levels[1]);
    EXPECT_EQ(r.figures.levels, "2-я нет, 3-я нет, 4-я нет");
    EXPECT_EQ(r.figures.phases, "2-я нет, 3-я нет, 4-я нет");
    EXPECT_EQ(r.drive_peak, 0.0);
}

// Built on a pass that has run, the report is the one built alone; a case the windows cannot
// show has its status and nothing else.
TEST(StageReport, OnAPassIsTheSameAsAlone) {
    for (const StageCase& c :
         {StageCase{false, {100, 75, 50, 27, 5}, -1}, StageCase{true, {120, 75, 40, 0, 0}, 2},
          StageCase{false, {50, 50, 50, 50, 50}, -1}}) {
        const Ordinates o = CaseOrdinates(c);
        const HarmonicResult result = AnalyzeOrdinates(o);
        const StageReport alone = ReportStage(c, ",");
        const StageReport on_pass = ReportStage(c, result, CheckPass(o, result), ",");
        EXPECT_EQ(on_pass.analysis.status, alone.analysis.status);
        EXPECT_EQ(on_pass.case_line, alone.case_line);
        EXPECT_EQ(on_pass.figures_line, alone.figures_line);
        EXPECT_EQ(on_pass.figures.levels, alone.figures.levels);
        EXPECT_EQ(on_pass.drive.size(), alone.drive.size());
    }
    const StageReport undefined = ReportStage({false, {50, 50, 50, 50, 50}, -1}, ",");
    EXPECT_EQ(undefined.analysis.status, PassStatus::Undefined);
    EXPECT_TRUE(undefined.case_line.empty());
    EXPECT_TRUE(undefined.period.empty());
    EXPECT_TRUE(undefined.drive.empty());
}

TEST(PortableMath, Log10IsWithinTwoUnitsOfTheLibrarys) {
    for (double x : {1e-300, 3.7e-154, 1e-12, 0.0262237762237762, 0.5, 0.7071067811865476, 1.0,
                     1.0000000000000002, 2.0, 10.0, 47.666666666666664, 1e5, 6.02e23, 1.7e308}) {
        const double got = PortableLog10(x);
        const double want = std::log10(x);
        if (want == 0.0) {
            EXPECT_EQ(got, 0.0);
        } else {
            EXPECT_LE(UlpsApart(got, want), 2) << x << " " << got << " " << want;
        }
    }
    EXPECT_TRUE(std::isnan(PortableLog10(-1.0)));
    EXPECT_EQ(PortableLog10(0.0), -std::numeric_limits<double>::infinity());
}

TEST(PortableMath, CosineOfDegreesIsNearlyExact) {
    for (int step = 0; step <= 720; ++step) {
        const double degrees = 0.5 * step;
        const double got = PortableCosDegrees(degrees);
        // Against the true value: the library's cos of a rounded radian angle is off by that
        // rounding, which the reduction in degrees avoids.
        const auto want = static_cast<double>(
            std::cos(static_cast<long double>(degrees) * std::numbers::pi_v<long double> / 180.0L));
        EXPECT_NEAR(got, want, 2.5e-16) << degrees;
    }
    EXPECT_EQ(PortableCosDegrees(0.0), 1.0);
    EXPECT_EQ(PortableCosDegrees(90.0), 0.0);
    EXPECT_EQ(PortableCosDegrees(180.0), -1.0);
    EXPECT_EQ(PortableCosDegrees(270.0), 0.0);
    EXPECT_EQ(PortableCosDegrees(360.0), 1.0);
    EXPECT_EQ(PortableCosDegrees(-60.0), PortableCosDegrees(60.0));
}

}  // namespace
}  // namespace harmcalc
