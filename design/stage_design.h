#pragma once
// From a valve and a stage to the five ordinates, and beyond them:
//
//   valve + load line + bias + drive -> the dynamic characteristic Ia(Ug) along the line
//     -> five ordinates at Eg0 + Um, Eg0 + Um/2, Eg0, Eg0 - Um/2, Eg0 - Um
//     -> the same pass as typing them (WritePass: AnalyzeOrdinates, CheckPass, display path)
//     -> Ua swing, gain, power, dissipation, and a direct Fourier analysis of the same
//        characteristic that shows the five-ordinate method's own error.
//
// A model is solved exactly at each grid voltage (Brent's method on the load line). A family
// is read between its points by monotone cubics: along each curve in Ua to find its crossing
// with the line, then across the crossings in Ug. The design returns everything a page or a
// picture shows; nothing there calls back into this arithmetic.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/harmonics.h"
#include "calc/pass.h"
#include "design/valve.h"

namespace harmcalc::design {

// The valve of a design: a model or a family (which the caller keeps alive).
struct ValveSource {
    std::optional<KorenParameters> model;
    const Family* family = nullptr;
    std::optional<double> max_dissipation;  // W, where known
};

struct StageInput {
    double supply = 0.0;  // B+, V
    double load = 0.0;    // Ra, ohms (push-pull: the plate-to-plate Raa)
    bool transformer = false;
    double winding_resistance = 0.0;  // the primary's DC resistance, ohms (transformer load)
    bool cathode_bias = false;
    double bias = 0.0;                // Eg0, V (fixed bias)
    double cathode_resistance = 0.0;  // Rk, ohms (cathode bias; bypassed)
    double drive = 0.0;               // Um, peak volts at the grid
    bool push_pull = false;
    double mismatch_percent = 0.0;  // the second arm's current scaled by 1 + this / 100
    bool allow_grid_current = false;
    bool fourier = true;  // the direct analysis; a sweep that needs only Кг may skip it
};

// The harmonics the direct analysis reports: H2 to H10.
inline constexpr std::size_t kFourierHarmonics = 10;

// The drawing of the characteristics: the curves as lines of points.
struct CurveLine {
    double grid = 0.0;
    std::vector<double> ua;
    std::vector<double> ia;
};

struct StageDesign {
    bool valid = false;
    std::string refusal;                // why there is no design, when not valid
    std::vector<std::string> warnings;  // what holds the design in doubt, Russian

    // The quiescent point.
    double ua0 = 0.0;  // V
    double ia0 = 0.0;  // mA (push-pull: one arm)
    double eg0 = 0.0;  // V
    // The load line: Ia = ia0 + 1000 (ua0 - Ua) / slope_resistance, in mA (push-pull: Raa/4
    // for the composite line of one arm).
    double line_resistance = 0.0;

    // At the five grid voltages Eg0 + Um, Eg0 + Um/2, Eg0, Eg0 - Um/2, Eg0 - Um, in this order:
    std::array<double, 5> grids{};
    std::array<double, 5> anode_voltages{};  // V (push-pull: arm one's)
    Ordinates ordinates;                     // mA (push-pull: the composite i1 - i2)

    // The pass, exactly as typing the ordinates gives it.
    PassStatus status = PassStatus::Undefined;
    HarmonicResult result;
    std::array<std::string, 4> texts;  // Harm2, Harm3, Harm4, HarmTotal as shown; empty unless
                                       // Shown

    double ua_swing = 0.0;     // Uamax - Uamin, V
    double gain = 0.0;         // ua_swing / (2 Um)
    double power = 0.0;        // (Iamax - Iamin)(Uamax - Uamin) / 8, W
    double dissipation = 0.0;  // Ua0 Ia0 at the quiescent point, W (one arm)

    // The direct Fourier analysis of the same characteristic (720 points over a period):
    // amplitudes[n] of the n-th harmonic in mA (index 0 the mean's shift from Ia0), harmonic[n]
    // = An / A1 in percent for n = 2..10, thd the full total from H2..H10.
    bool fourier = false;
    std::array<double, kFourierHarmonics + 1> amplitudes{};
    std::array<double, kFourierHarmonics + 1> harmonic{};
    double thd = 0.0;
    double method_error = 0.0;   // thd - HarmTotal, points
    double beyond_fourth = 0.0;  // sqrt(H5^2 + ... + H10^2), percent
    bool method_warning = false;

    // Push-pull: one arm's three ordinates (along the composite line) and the asymmetry list's
    // row (-1 none, 0..9 for 1..10 %), what the push-pull window takes.
    bool push_pull = false;
    std::array<double, 3> arm_ordinates{};
    int asymmetry_row = -1;
    std::array<double, 5> arm2_currents{};  // the second arm at the five drives
    // The valve's own current at the five grid voltages, as the characteristics picture marks
    // it: the ordinates themselves single-ended, arm one's current in push-pull.
    std::array<double, 5> anode_currents{};

    // For the picture: the curves (a family's own, or the model's at round grid voltages) and
    // the dynamic characteristic over the swing.
    std::vector<CurveLine> curves;
    // Push-pull: arm one's current and anode voltage, whose path on the composite line is not
    // straight in one valve's plane.
    std::vector<double> swing_grids;
    std::vector<double> swing_currents;
    std::vector<double> swing_anode_voltages;
};

// The design of the stage. The texts carry the given decimal separator; the warnings a comma,
// as Russian text does.
[[nodiscard]] StageDesign DesignStage(const ValveSource& valve, const StageInput& input,
                                      std::string_view decimal_separator);

// The same without the picture's samples, for sweeps and benchmarks.
[[nodiscard]] StageDesign DesignPoint(const ValveSource& valve, const StageInput& input,
                                      std::string_view decimal_separator);

// A percentage with two decimals and a decimal comma: "1,06".
[[nodiscard]] std::string RussianPercent(double value);

}  // namespace harmcalc::design
