#pragma once
// What the five ordinates say beyond the four coefficients: the signed harmonics, their levels
// and phases, the mean anode current, one period of the current and the drive curve.
//
// The five-ordinate coefficients are the Fourier coefficients of the one quartic p through the
// ordinates at x = 1, 1/2, 0, -1/2, -1. With the grid drive x = cos(theta) the anode current is
//
//   i(theta) = Ia0 + dI + B1 cos(theta) + B2 cos(2 theta) + B3 cos(3 theta) + B4 cos(4 theta)
//
// where |Bn| = An and dI = MeanCurrentShift = B2 - B4. At a drive d (0 < d <= 1) the ordinates
// p(d), p(d/2), p(0), p(-d/2), p(-d) give the coefficients at that drive. Nothing here changes
// a pass: the analysis is built on AnalyzeOrdinates and CheckPass, never beside them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/harmonics.h"
#include "calc/pass.h"

namespace harmcalc {

// A harmonic's phase relative to the fundamental: with the fundamental taken at phase zero, the
// harmonic's cosine has the sign of the amplitude (None when the amplitude is zero).
enum class RelativePhase { None, InPhase, Opposite };

// The power form of the quartic, p(x) = Ia0 + a1 x + a2 x^2 + a3 x^3 + a4 x^4, p(0) being the
// typed Ia0 itself.
struct Quartic {
    double a0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    double a4 = 0.0;

    // Horner's rule; exact at x = 0.
    [[nodiscard]] double operator()(double x) const;
};

struct StageAnalysis {
    PassStatus status = PassStatus::Undefined;  // the rest is meaningful only when Shown
    Ordinates ordinates;                        // the five ordinates analysed (pp: built ones)
    HarmonicResult result;                      // the pass's own result, unchanged

    // B1 to B4: the brackets of AnalyzeOrdinates with their signs, divided by their constants;
    // |B[n-1]| == An to the last bit. Index 0 is the fundamental.
    std::array<double, 4> signed_amplitudes{};
    // The phases of the 2nd, 3rd and 4th harmonics (index 0: the 2nd).
    std::array<RelativePhase, 3> phases{};
    // 20 log10(An / A1) in dB for the 2nd to 4th; none for a zero harmonic, which has no finite
    // level.
    std::array<std::optional<double>, 3> levels_db{};

    double mean_shift = 0.0;    // dI, mA: MeanCurrentShift of the ordinates
    double mean_current = 0.0;  // Ia0 + dI, mA
    // dI in percent of Ia0; none when Ia0 is zero.
    std::optional<double> mean_shift_percent;

    // The even and odd parts of the total, percent: sqrt(Harm2^2 + Harm4^2) from the amplitudes
    // as the total is formed, and Harm3.
    double even_part = 0.0;
    double odd_part = 0.0;
    // Harm2 : Harm3 as one number; none when the third is zero.
    std::optional<double> second_to_third;

    Quartic quartic;  // the quartic through the ordinates
};

// The analysis of five ordinates. The status is the pass's (CheckPass), so that a case the
// windows cannot show has no analysis, for the same reason; a case whose own figures (the mean
// current, the bound of the waveform) would leave the double range is OutOfRange.
[[nodiscard]] StageAnalysis AnalyzeStage(const Ordinates& ordinates);

// One point of the period: the angle in degrees, the anode current and the fundamental alone
// (Ia0 + dI + B1 cos theta), both in mA.
struct WaveformSample {
    double degrees = 0.0;
    double current = 0.0;
    double fundamental = 0.0;
};

// The angles of the five ordinates, in their order (Iamax, Ia1, Ia0, Ia2, Iamin).
inline constexpr std::array<int, 5> kOrdinateDegrees = {0, 60, 90, 120, 180};

// One period, 0 to 360 degrees, at steps + 1 evenly spaced angles (steps >= 1), with the angles
// of the ordinates and their mirror images (240, 270, 300) added where the grid misses them, in
// increasing order. At those angles the current is the typed ordinate itself; elsewhere it is
// the quartic's power form at cos(theta). Precondition: analysis.status == Shown.
[[nodiscard]] std::vector<WaveformSample> SampleWaveform(const StageAnalysis& analysis,
                                                         std::size_t steps);

// One drive: the fraction of the typed swing, the five ordinates there, their pass and the
// coefficients as the windows would show them, and dI.
struct DriveRow {
    double drive = 0.0;  // 0 < drive <= 1
    Ordinates ordinates;
    HarmonicResult result;
    PassStatus status = PassStatus::Undefined;
    std::array<std::string, 4> texts;  // the display path's texts; empty unless Shown
    double mean_shift = 0.0;
};

// The drive curve at drives k / steps for k = 1 .. steps (steps >= 1; 10 gives every 10 %). The
// last row is the typed case itself: its ordinates, result and texts are the pass's to the last
// bit. Nothing beyond the typed swing: the quartic is known only inside it, and every other row
// is an interpolation of the typed ordinates. Precondition: analysis.status == Shown.
[[nodiscard]] std::vector<DriveRow> DriveCurve(const StageAnalysis& analysis, std::size_t steps,
                                               std::string_view decimal_separator);

// The ordinates at a drive d: p(d), p(d/2), p(0), p(-d/2), p(-d); the typed ones at d == 1.
[[nodiscard]] Ordinates DriveOrdinates(const StageAnalysis& analysis, double drive);

// log10 and the cosine of an angle in degrees from exact operations alone, so that every system
// gives the same double (each C library rounds its own log10 and cos differently in the last
// bit, and the companion's output must not differ between them). Within a few units in the
// last place of the true value.
[[nodiscard]] double PortableLog10(double x);
[[nodiscard]] double PortableCosDegrees(double degrees);

}  // namespace harmcalc
