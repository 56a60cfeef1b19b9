#include "design/stage_design.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "calc/pass.h"
#include "design/curves.h"
#include "design/numeric.h"
#include "design/sweep.h"
#include "design/valve.h"
#include "tests/design/family_maker.h"
#include "tests/design/stage_inputs.h"

namespace harmcalc::design {
namespace {

using harmcalc::testing_support::Library;
using harmcalc::testing_support::Stage;

// ---- The valve library -------------------------------------------------------------------------

TEST(ValveLibrary, EveryRowMeetsItsDatasheetPointWithinTenPercent) {
    for (const LibraryValve& v : kValveLibrary) {
        const double ia = KorenCurrent(v.model, v.datasheet.ua, v.datasheet.ug);
        EXPECT_NEAR(ia / v.datasheet.ia, 1.0, 0.10) << v.name << ": " << ia << " mA";
        EXPECT_FALSE(v.source.empty()) << v.name;
        EXPECT_TRUE(IsValidModel(v.model)) << v.name;
    }
}

TEST(ValveLibrary, FindsNamesAndAliasesInAnyCase) {
    ASSERT_NE(FindLibraryValve("12ax7"), nullptr);
    EXPECT_EQ(FindLibraryValve("12AX7")->name, "ECC83");
    EXPECT_EQ(FindLibraryValve("12AU7")->name, "ECC82");
    EXPECT_EQ(FindLibraryValve("6SN7GTB")->name, "6SN7");
    EXPECT_EQ(FindLibraryValve("6Н8С")->name, "6Н8С");
    EXPECT_EQ(FindLibraryValve("300b")->name, "300B");
    EXPECT_EQ(FindLibraryValve("12AX"), nullptr);
    EXPECT_EQ(FindLibraryValve(""), nullptr);
}

// Koren's (1 + sgn E1): without it the 300B would give half its datasheet current.
TEST(KorenModel, TheSignFactorDoublesTheCurrentAsTheDatasheetWants) {
    const LibraryValve& v = *FindLibraryValve("300B");
    const double ia = KorenCurrent(v.model, 300.0, -61.0);
    EXPECT_NEAR(ia, 60.0, 6.0);
    EXPECT_GT(std::fabs(ia / 2.0 - 60.0), 6.0);
    EXPECT_EQ(KorenCurrent(v.model, 0.0, 0.0), 0.0);
    EXPECT_EQ(KorenCurrent(v.model, -10.0, 0.0), 0.0);
    // Far beyond cut-off the current is tiny, never negative or a NaN.
    EXPECT_GE(KorenCurrent(v.model, 300.0, -1000.0), 0.0);
    EXPECT_TRUE(std::isfinite(KorenCurrent(v.model, 300.0, 50.0)));
}

// ---- Numerics ----------------------------------------------------------------------------------

TEST(FindRoot, ReachesFullDoublePrecision) {
    const auto root = FindRoot([](double x) { return x * x - 2.0; }, 0.0, 2.0);
    ASSERT_TRUE(root);
    EXPECT_LE(std::fabs(*root - std::sqrt(2.0)),
              2.0 * std::nextafter(std::sqrt(2.0), 3.0) - 2.0 * std::sqrt(2.0));
    EXPECT_FALSE(FindRoot([](double x) { return x * x + 1.0; }, -1.0, 1.0));
    EXPECT_EQ(*FindRoot([](double x) { return x; }, 0.0, 1.0), 0.0);
    const auto cubic = FindRoot([](double x) { return (x - 1e-3) * (x * x + 1.0); }, -5.0, 7.0);
    ASSERT_TRUE(cubic);
    EXPECT_NEAR(*cubic, 1e-3, 1e-18);
}

// PchipInterpolator([0, 1, 2, 3, 4], [0, 1, 1, 3, 4]) by hand: derivatives 1.5, 0, 0, 4/3, 0.5.
TEST(MonotoneCubic, AgreesWithTheReferenceBehaviour) {
    const MonotoneCubic c({0, 1, 2, 3, 4}, {0, 1, 1, 3, 4});
    EXPECT_NEAR(c(0.5), 0.6875, 1e-12);
    EXPECT_NEAR(c(1.5), 1.0, 1e-12);
    EXPECT_NEAR(c(2.5), 1.8333333333333333, 1e-12);
    EXPECT_NEAR(c(3.5), 3.6041666666666667, 1e-12);
    EXPECT_EQ(c(3.0), 3.0);
    // Monotone data, a monotone curve: no overshoot between steep and flat stretches.
    const MonotoneCubic step({0, 1, 2, 3}, {0, 0, 10, 10});
    for (int i = 0; i <= 300; ++i) {
        const double t = i / 100.0;
        EXPECT_TRUE(step(t) >= -1e-12 && step(t) <= 10.0 + 1e-12) << t;
    }
}

TEST(EvenFourier, FindsTheCosineAmplitudes) {
    std::vector<double> half(361);
    for (std::size_t j = 0; j <= 360; ++j) {
        const double t = std::numbers::pi * static_cast<double>(j) / 360.0;
        half[j] = 5.0 + 2.0 * std::cos(t) - 0.25 * std::cos(3.0 * t) + 0.01 * std::cos(7.0 * t);
    }
    const auto a = EvenFourier(half, 11);
    EXPECT_NEAR(a[0], 5.0, 1e-12);
    EXPECT_NEAR(a[1], 2.0, 1e-12);
    EXPECT_NEAR(a[2], 0.0, 1e-12);
    EXPECT_NEAR(a[3], -0.25, 1e-12);
    EXPECT_NEAR(a[7], 0.01, 1e-12);
    EXPECT_NEAR(a[10], 0.0, 1e-12);
}

// ---- The stage ---------------------------------------------------------------------------------

// The design's ordinates go through exactly the pass that typing them would: the same texts and
// the same HarmonicResult to the last bit.
TEST(StageDesign, RunsTheTypedPassOnItsOrdinates) {
    for (const char* separator : {".", ","}) {
        const StageDesign d =
            DesignStage(Library("12AX7"), Stage(300, 100e3, -1.5, 1.0), separator);
        ASSERT_TRUE(d.valid) << d.refusal;
        const PassOutcome typed = RunPass(d.ordinates, separator);
        ASSERT_EQ(typed.status, PassStatus::Shown);
        EXPECT_EQ(d.texts, typed.texts);
        const HarmonicResult r = AnalyzeOrdinates(d.ordinates);
        EXPECT_EQ(d.result.HarmTotal, r.HarmTotal);
        EXPECT_EQ(d.result.A1, r.A1);
    }
}

TEST(StageDesign, QuiescentPointLiesOnBothLines) {
    const ValveSource v = Library("12AX7");
    const StageDesign d = DesignStage(v, Stage(300, 100e3, -1.5, 1.0), ".");
    ASSERT_TRUE(d.valid);
    EXPECT_NEAR(d.ua0, 300.0 - d.ia0 * 100.0, 1e-9);
    EXPECT_NEAR(KorenCurrent(*v.model, d.ua0, -1.5), d.ia0, 1e-12);
    // Every ordinate on the model and on the line.
    for (std::size_t i = 0; i < 5; ++i) {
        const std::array<double, 5> o = {d.ordinates.Iamax, d.ordinates.Ia1, d.ordinates.Ia0,
                                         d.ordinates.Ia2, d.ordinates.Iamin};
        EXPECT_NEAR(KorenCurrent(*v.model, d.anode_voltages[i], d.grids[i]), o[i], 1e-12 * o[i]);
    }
    EXPECT_NEAR(d.ua_swing, d.anode_voltages[4] - d.anode_voltages[0], 0.0);
    EXPECT_NEAR(d.gain, d.ua_swing / 2.0, 1e-12);
    EXPECT_NEAR(d.power, (d.ordinates.Iamax - d.ordinates.Iamin) / 1000.0 * d.ua_swing / 8.0,
                1e-15);
    EXPECT_NEAR(d.dissipation, d.ua0 * d.ia0 / 1000.0, 1e-15);
}

TEST(StageDesign, CathodeBiasSolvesItsOwnGridVoltage) {
    StageInput in = Stage(300, 100e3, 0.0, 0.5);
    in.cathode_bias = true;
    in.cathode_resistance = 1500.0;
    const StageDesign d = DesignStage(Library("12AX7"), in, ".");
    ASSERT_TRUE(d.valid) << d.refusal;
    EXPECT_NEAR(d.eg0, -d.ia0 * 1.5, 1e-12);
    EXPECT_NEAR(d.ua0, 300.0 - d.ia0 * (100.0 + 1.5), 1e-9);
    EXPECT_NEAR(KorenCurrent(*Library("12AX7").model, d.ua0, d.eg0), d.ia0, 1e-12);
}

TEST(StageDesign, TransformerLoadStartsAtTheSupplyLessTheWinding) {
    StageInput in = Stage(300, 3000, -61, 20);
    in.transformer = true;
    const StageDesign plain = DesignStage(Library("300B"), in, ".");
    ASSERT_TRUE(plain.valid) << plain.refusal;
    EXPECT_EQ(plain.ua0, 300.0);
    in.winding_resistance = 100.0;
    const StageDesign wound = DesignStage(Library("300B"), in, ".");
    ASSERT_TRUE(wound.valid);
    EXPECT_NEAR(wound.ua0, 300.0 - wound.ia0 * 0.1, 1e-9);
    EXPECT_LT(wound.ua0, 300.0);
}

// The five ordinates cannot see a fifth harmonic; the direct analysis names it in the warning.
TEST(StageDesign, WarnsWhereTheMethodUnderstatesDistortion) {
    StageInput in = Stage(300, 100e3, -1.5, 1.0);
    const StageDesign calm = DesignStage(Library("12AX7"), in, ".");
    ASSERT_TRUE(calm.fourier);
    EXPECT_FALSE(calm.method_warning);
    EXPECT_NEAR(calm.thd, calm.result.HarmTotal, 0.05);
    // Class AB push-pull near cut-off: the crossover makes odd harmonics beyond the fourth.
    StageInput pp = Stage(300, 8000, -70, 70);
    pp.transformer = true;
    pp.push_pull = true;
    const StageDesign ab = DesignStage(Library("300B"), pp, ".");
    ASSERT_TRUE(ab.valid) << ab.refusal;
    ASSERT_TRUE(ab.method_warning);
    ASSERT_FALSE(ab.warnings.empty());
    const std::string& w = ab.warnings.back();
    EXPECT_EQ(w.rfind("метод пяти ординат здесь занижает искажения: H", 0), 0u) << w;
    EXPECT_NE(w.find(','), std::string::npos) << w;
    EXPECT_EQ(w.substr(w.size() - 2), " %");
    EXPECT_EQ(RussianPercent(1.0642), "1,06");
}

struct RefusalRow {
    std::string name;
    StageInput input;
    std::string reason_start;
};

class Refusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(Refusals, SayWhy) {
    const StageDesign d = DesignStage(Library("12AX7"), GetParam().input, ".");
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.refusal.rfind(GetParam().reason_start, 0), 0u) << d.refusal;
}

StageInput With(StageInput in, auto change) {
    change(in);
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    StageDesign, Refusals,
    ::testing::Values(RefusalRow{"PositiveGrid", Stage(300, 100e3, -1.0, 1.5),
                                 "the drive reaches a positive grid voltage (Ug = 0.5 V)"},
                      RefusalRow{"NoSupply", Stage(0, 100e3, -1.0, 0.5), "the supply voltage"},
                      RefusalRow{"NoLoad", Stage(300, -1, -1.0, 0.5), "the load"},
                      RefusalRow{"NoDrive", Stage(300, 100e3, -1.0, 0.0), "the drive must"},
                      RefusalRow{"NoCathodeResistor",
                                 With(Stage(300, 100e3, 0, 0.5),
                                      [](StageInput& i) { i.cathode_bias = true; }),
                                 "the cathode resistor"},
                      RefusalRow{"HugeMismatch",
                                 With(Stage(300, 100e3, -2, 0.5),
                                      [](StageInput& i) {
                                          i.push_pull = true;
                                          i.mismatch_percent = 100;
                                      }),
                                 "the mismatch"}),
    [](const auto& row) { return row.param.name; });

TEST(StageDesign, GridCurrentOnlyWhenAllowedAndThenWithAWarning) {
    StageInput in = Stage(300, 100e3, -1.0, 1.5);
    in.allow_grid_current = true;
    const StageDesign d = DesignStage(Library("12AX7"), in, ".");
    ASSERT_TRUE(d.valid);
    ASSERT_FALSE(d.warnings.empty());
    EXPECT_NE(d.warnings.front().find("сеточный ток"), std::string::npos);
}

TEST(StageDesign, WarnsOfDissipationBeyondTheLimit) {
    const StageDesign d = DesignStage(Library("12AX7"), Stage(300, 10e3, -0.5, 0.25), ".");
    ASSERT_TRUE(d.valid);
    ASSERT_GT(d.dissipation, 1.0);
    ASSERT_FALSE(d.warnings.empty());
    EXPECT_EQ(d.warnings.front().rfind("в точке покоя анод рассеивает ", 0), 0u);
}

TEST(PushPull, MatchedPairCancelsEvenHarmonicsAndGivesTheWindowsRow) {
    StageInput in = Stage(300, 5000, -45, 30);
    in.transformer = true;
    in.push_pull = true;
    const StageDesign matched = DesignStage(Library("2A3"), in, ".");
    ASSERT_TRUE(matched.valid) << matched.refusal;
    EXPECT_NEAR(matched.result.Harm2, 0.0, 1e-9);
    EXPECT_EQ(matched.ordinates.Ia0, 0.0);
    EXPECT_EQ(matched.asymmetry_row, -1);
    in.mismatch_percent = 5.0;
    const StageDesign off = DesignStage(Library("2A3"), in, ".");
    ASSERT_TRUE(off.valid);
    EXPECT_GT(off.result.Harm2, 0.01);
    EXPECT_EQ(off.asymmetry_row, 4);
    EXPECT_NEAR(off.ordinates.Ia0, -0.05 * off.ia0, 1e-12);
    EXPECT_EQ(off.arm_ordinates[2], off.ia0);
}

// ---- A family of curves against the model it was made from -----------------------------------

// Eight curves 0.5 V apart (50 V of anode voltage for this mu), a point every 10 V: the
// family's interpolation keeps the ordinates within 0.5 %, the coefficients within 0.1 points and
// the full THD within 0.15 points of the model's.
TEST(Family, AgreesWithItsModelWithinTheInterpolationError) {
    const ValveSource model = Library("12AX7");
    const auto read =
        ReadFamily(testing_support::FamilyCsv(*model.model, 0.0, -0.5, 8, 400.0, 10.0, ','));
    ASSERT_TRUE(std::holds_alternative<Family>(read));
    const Family& family = std::get<Family>(read);
    const ValveSource curves{std::nullopt, &family, 1.0};
    for (const double bias : {-1.0, -1.5, -2.0}) {
        for (const bool cathode : {false, true}) {
            StageInput in = Stage(300, 100e3, bias, 0.8);
            in.cathode_bias = cathode;
            in.cathode_resistance = -bias * 1000.0;  // about the same bias, solved
            const StageDesign a = DesignStage(model, in, ".");
            const StageDesign b = DesignStage(curves, in, ".");
            ASSERT_TRUE(a.valid) << a.refusal;
            ASSERT_TRUE(b.valid) << b.refusal;
            const std::array<double, 5> oa = {a.ordinates.Iamax, a.ordinates.Ia1, a.ordinates.Ia0,
                                              a.ordinates.Ia2, a.ordinates.Iamin};
            const std::array<double, 5> ob = {b.ordinates.Iamax, b.ordinates.Ia1, b.ordinates.Ia0,
                                              b.ordinates.Ia2, b.ordinates.Iamin};
            for (std::size_t i = 0; i < 5; ++i) {
                EXPECT_NEAR(ob[i] / oa[i], 1.0, 5e-3) << bias << " " << i;
            }
            EXPECT_NEAR(b.result.HarmTotal, a.result.HarmTotal, 0.1) << bias;
            EXPECT_NEAR(b.result.Harm2, a.result.Harm2, 0.1) << bias;
            EXPECT_NEAR(b.thd, a.thd, 0.15) << bias;
        }
    }
}

TEST(Family, RefusesADriveBeyondItsCurves) {
    const ValveSource model = Library("12AX7");
    const auto read =
        ReadFamily(testing_support::FamilyCsv(*model.model, 0.0, -0.5, 8, 400.0, 10.0, ','));
    const Family& family = std::get<Family>(read);
    const ValveSource curves{std::nullopt, &family, 1.0};
    const StageDesign d = DesignStage(curves, Stage(300, 100e3, -3.0, 1.0), ".");
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.refusal,
              "the drive reaches Ug = -4 V, outside the family's curves (-3.5 V to 0 V)");
    // A line that ends before a curve begins.
    const auto short_read =
        ReadFamily(testing_support::FamilyCsv(*model.model, 0.0, -0.5, 8, 150.0, 10.0, ','));
    const Family& short_family = std::get<Family>(short_read);
    const ValveSource short_curves{std::nullopt, &short_family, 1.0};
    const StageDesign missed = DesignStage(short_curves, Stage(300, 100e3, -2.5, 0.9), ".");
    EXPECT_FALSE(missed.valid);
    EXPECT_NE(missed.refusal.find("misses the curve Ug = "), std::string::npos) << missed.refusal;
}

// A swing between two curves still bends: the cubic takes the curves beyond it for its slopes.
TEST(Family, ASwingBetweenTwoCurvesIsNotAStraightLine) {
    const ValveSource model = Library("12AX7");
    const auto read =
        ReadFamily(testing_support::FamilyCsv(*model.model, 0.0, -1.0, 4, 400.0, 10.0, ';'));
    ASSERT_TRUE(std::holds_alternative<Family>(read));
    const ValveSource curves{std::nullopt, &std::get<Family>(read), 1.0};
    const StageDesign b = DesignStage(curves, Stage(300, 100e3, -1.5, 0.5), ".");
    const StageDesign a = DesignStage(model, Stage(300, 100e3, -1.5, 0.5), ".");
    ASSERT_TRUE(b.valid) << b.refusal;
    EXPECT_GT(b.result.Harm2, 0.5 * a.result.Harm2);
    EXPECT_FALSE(b.method_warning);
}

// ---- Sweeps ------------------------------------------------------------------------------------

TEST(Sweep, FindsTheLeastDistortionAndMarksInvalidPoints) {
    StageInput in = Stage(300, 100e3, -1.5, 1.0);
    const SweepResult s =
        Sweep(Library("12AX7"), in, {{SweepQuantity::Load, 20e3, 500e3, 25}}, std::nullopt);
    ASSERT_EQ(s.points.size(), 25u);
    ASSERT_TRUE(s.least);
    for (const SweepPoint& p : s.points) {
        if (p.valid) {
            EXPECT_GE(p.result.HarmTotal, s.points[*s.least].result.HarmTotal);
        }
    }
    // The textbook's rule: a triode's distortion falls as its load grows past its rp.
    EXPECT_GT(s.points.front().result.HarmTotal, s.points.back().result.HarmTotal);
    // A bias sweep into positive grid voltage has invalid points, with their reason.
    const SweepResult b =
        Sweep(Library("12AX7"), in, {{SweepQuantity::Bias, -3.0, -0.5, 6}}, std::nullopt);
    ASSERT_FALSE(b.points.back().valid);
    EXPECT_NE(b.points.back().reason.find("positive grid voltage"), std::string::npos);
    ASSERT_TRUE(b.least);
    EXPECT_TRUE(b.points[*b.least].valid);
}

TEST(Sweep, TwoAxesAndAPowerFloor) {
    StageInput in = Stage(300, 3000, -61, 40);
    in.transformer = true;
    const std::vector<SweepAxis> axes = {{SweepQuantity::Load, 1500, 6000, 10},
                                         {SweepQuantity::Bias, -70, -50, 5}};
    const SweepResult all = Sweep(Library("300B"), in, axes, std::nullopt);
    ASSERT_EQ(all.points.size(), 50u);
    EXPECT_EQ(all.points[12].x, axes[0].Value(2));
    EXPECT_EQ(all.points[12].y, axes[1].Value(1));
    const SweepResult floor = Sweep(Library("300B"), in, axes, 3.0);
    ASSERT_TRUE(all.least && floor.least);
    EXPECT_GE(floor.points[*floor.least].power, 3.0);
    EXPECT_GE(floor.points[*floor.least].result.HarmTotal, all.points[*all.least].result.HarmTotal);
}

}  // namespace
}  // namespace harmcalc::design
