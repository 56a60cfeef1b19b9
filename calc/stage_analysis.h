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
#include <cstdint>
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

// The same analysis built on a pass that has already run: result and status are
// AnalyzeOrdinates(ordinates) and its CheckPass, taken as they are.
[[nodiscard]] StageAnalysis AnalyzeStage(const Ordinates& ordinates, const HarmonicResult& result,
                                         PassStatus status);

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
    std::array<std::string, 4> texts;  // as the display path writes them; empty unless Shown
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

// ---- The finished view of a stage ----------------------------------------------------------

// A case as the user typed it: se the five ordinates, pp one arm's three and the asymmetry
// list's row (-1 for none).
struct StageCase {
    bool push_pull = false;
    Ordinates typed;  // pp: Iamax, Ia1 and Ia0 of one arm; Ia2 and Iamin unused
    std::int16_t row = -1;
};

// The ordinates the case is analysed on: the typed five, or the push-pull ones built from the
// arm's three.
[[nodiscard]] Ordinates CaseOrdinates(const StageCase& stage_case);

// The period is sampled every 3 degrees, the drive every 5 % of the typed swing.
inline constexpr std::size_t kReportPeriodSteps = 120;
inline constexpr std::size_t kReportDriveSteps = 20;

// One drive of the drive panel: the coefficients the pass would form there, in the order they
// are shown (Harm2, Harm3, Harm4, HarmTotal), meaningful only when the pass shows them.
struct DrivePoint {
    double percent = 0.0;  // of the typed swing, 5 to 100
    bool shown = false;
    std::array<double, kShownCoefficientCount> coefficients{};
};

// The figures of the page's stage view as text, two decimals each: the levels as
// "2-я −31,63 дБ, 3-я −49,13 дБ, 4-я −45,61 дБ", the phases as "2-я в фазе, 3-я в противофазе,
// 4-я в противофазе".
struct StageFigureTexts {
    std::string levels;
    std::string phases;
    std::string mean_current;  // "51,50 mA"
    std::string mean_shift;    // "1,50 mA (3,00 % от Ia0)"
    std::string even_part;     // "2,67 %"
    std::string odd_part;      // "0,35 %"
};

// Everything a view of the stage shows, finished: the numbers, the texts in the user's decimal
// separator and the samples of the curves, so that a picture or a page lays it out and computes
// nothing. Nothing but the analysis is meaningful unless analysis.status is Shown. Making it
// never touches ShownValue: the texts of the coefficients are rounded on values of their own.
struct StageReport {
    StageAnalysis analysis;
    std::string decimal_separator;  // the one every text here is written with

    // The four coefficients' texts as the windows show them: Harm2, Harm3, Harm4, HarmTotal.
    std::array<std::string, kShownCoefficientCount> result_texts;
    // The picture's caption: the case as typed, the four results, the mean shift and the parts.
    std::string case_line;     // "SE: Iamax = 100, Ia1 = 75, Ia0 = 50, Ia2 = 27, Iamin = 5 mA"
    std::string results_line;  // "Кг2 = 2,62 %,   Кг3 = 0,35 %,   Кг4 = 0,52 %,   Кг = 2,7 %"
    std::string figures_line;  // "ΔI = 1,5 mA (3,00 % от Ia0);   чётные … = 2,67 %, …"

    // One period at kReportPeriodSteps and the ordinates' angles (SampleWaveform).
    std::vector<WaveformSample> period;

    // The bars, the fundamental first at 0 dB; a zero harmonic has no level and no bar.
    std::array<std::optional<double>, 4> bar_levels{};
    std::array<std::string, 4> bar_percents;     // "100 %", "2,62 %", "0,35 %", "0,52 %"
    std::array<std::string, 4> bar_levels_text;  // "0,00 дБ", "−31,63 дБ", or "нет"

    // The drive at kReportDriveSteps drives, the typed one last.
    std::vector<DrivePoint> drive;
    double drive_peak = 0.0;  // the largest coefficient shown along the drive; 0 when none
    // The lines under the drive panel: what the curve is, and for push-pull what it cannot show.
    std::vector<std::string> drive_notes;

    StageFigureTexts figures;
};

// The report of a typed case, its numbers written with the given decimal separator.
[[nodiscard]] StageReport ReportStage(const StageCase& stage_case,
                                      std::string_view decimal_separator);

// The same on a pass of CaseOrdinates(stage_case) that has already run (its result and status),
// so that the case is analysed once.
[[nodiscard]] StageReport ReportStage(const StageCase& stage_case, const HarmonicResult& result,
                                      PassStatus status, std::string_view decimal_separator);

// log10 and the cosine of an angle in degrees from exact operations alone, so that every system
// gives the same double (each C library rounds its own log10 and cos differently in the last
// bit, and the companion's output must not differ between them). Within a few units in the
// last place of the true value.
[[nodiscard]] double PortableLog10(double x);
[[nodiscard]] double PortableCosDegrees(double degrees);

}  // namespace harmcalc
