#include "calc/stage_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "calc/figure_text.h"
#include "calc/push_pull.h"
#include "common/captions.h"

namespace harmcalc {

namespace {

// The angles at which the period passes through a typed ordinate: the five and their mirror
// images, i(360 - theta) = i(theta); with the node x = cos(theta) and the ordinate's index.
struct NodeAngle {
    std::uint64_t degrees;
    double x;
    std::size_t ordinate;
};
constexpr std::array<NodeAngle, 9> kNodeAngles = {{{0, 1.0, 0},
                                                   {60, 0.5, 1},
                                                   {90, 0.0, 2},
                                                   {120, -0.5, 3},
                                                   {180, -1.0, 4},
                                                   {240, -0.5, 3},
                                                   {270, 0.0, 2},
                                                   {300, 0.5, 1},
                                                   {360, 1.0, 0}}};

double OrdinateAt(const Ordinates& o, std::size_t index) {
    const std::array<double, 5> values = {o.Iamax, o.Ia1, o.Ia0, o.Ia2, o.Iamin};
    return values[index];
}

// The factors of the Taylor series of cos and sin for |x| <= pi/4 written nested,
// cos x = 1 - x^2 / (1 2) (1 - x^2 / (3 4) (1 - ...)): the quotients are folded by the compiler,
// correctly rounded, the same on every system. Nine terms leave less than 1e-18.
constexpr std::size_t kSeriesTerms = 9;
constexpr std::array<double, kSeriesTerms> kCosFactors = [] {
    std::array<double, kSeriesTerms> f{};
    for (std::size_t n = 1; n <= kSeriesTerms; ++n)
        f[n - 1] = 1.0 / static_cast<double>((2 * n - 1) * (2 * n));
    return f;
}();
constexpr std::array<double, kSeriesTerms> kSinFactors = [] {
    std::array<double, kSeriesTerms> f{};
    for (std::size_t n = 1; n <= kSeriesTerms; ++n)
        f[n - 1] = 1.0 / static_cast<double>((2 * n) * (2 * n + 1));
    return f;
}();

double NestedSeries(double x2, const std::array<double, kSeriesTerms>& factors) {
    double sum = 1.0;
    for (std::size_t n = kSeriesTerms; n-- > 0;)
        sum = 1.0 - x2 * factors[n] * sum;
    return sum;
}

double CosSeries(double x) {
    return NestedSeries(x * x, kCosFactors);
}

double SinSeries(double x) {
    return x * NestedSeries(x * x, kSinFactors);
}

// 1 / k for the odd k of the atanh series, folded by the compiler.
constexpr std::array<double, 13> kOddReciprocals = [] {
    std::array<double, 13> r{};
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = 1.0 / static_cast<double>(2 * i + 1);
    return r;
}();

RelativePhase PhaseOf(double harmonic, double fundamental, int order) {
    if (harmonic == 0.0)
        return RelativePhase::None;
    // Shifting theta by 180 degrees makes a negative fundamental positive and turns the sign of
    // every odd harmonic with it.
    const bool flips = fundamental < 0.0 && order % 2 != 0;
    return (harmonic > 0.0) != flips ? RelativePhase::InPhase : RelativePhase::Opposite;
}

std::optional<double> LevelOf(double amplitude, double fundamental) {
    if (amplitude == 0.0)
        return std::nullopt;
    const double ratio = amplitude / fundamental;
    // A ratio below the normal range has lost digits (or become zero): take the logarithms
    // apart, both finite for a nonzero amplitude.
    if (std::isnormal(ratio))
        return 20.0 * PortableLog10(ratio);
    return 20.0 * (PortableLog10(amplitude) - PortableLog10(fundamental));
}

// The four coefficients' texts as the display path writes them, each rounded on a value of its
// own, so that no view but the windows' pass writes ShownValue. Precondition: a shown pass.
std::array<std::string, kShownCoefficientCount> CoefficientTexts(const HarmonicResult& result,
                                                                 std::string_view separator) {
    std::array<std::string, kShownCoefficientCount> texts;
    const auto coefficients = ShownCoefficients(result);
    std::string room(kResultTextMaxLength + separator.size(), '\0');
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        auto value = static_cast<float>(coefficients[i]);  // the pass found it showable
        char* const end = RoundAndWriteResultText(value, separator, room.data());
        texts[i].assign(room.data(), end);
    }
    return texts;
}

}  // namespace

double PortableLog10(double x) {
    if (!(x > 0.0) || !std::isfinite(x))
        return x == 0.0 ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::quiet_NaN();
    // x = m 2^e with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <
    // 0.172, whose odd series has shrunk below the last bit by its 25th power.
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < std::numbers::sqrt2 / 2) {
        m *= 2.0;
        --e;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (std::size_t i = kOddReciprocals.size(); i-- > 0;)
        sum = sum * s2 + kOddReciprocals[i];
    const double ln_m = 2.0 * s * sum;
    // ln 2 in two parts, the first with few enough bits that e times it is exact.
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    const double ln_x =
        static_cast<double>(e) * kLn2High + (static_cast<double>(e) * kLn2Low + ln_m);
    return ln_x / std::numbers::ln10;
}

double PortableCosDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return std::numeric_limits<double>::quiet_NaN();
    // Reduced in degrees, where every step is exact, to [0, 45] and a cosine or a sine there.
    double d = std::fmod(std::fabs(degrees), 360.0);
    if (d > 180.0)
        d = 360.0 - d;
    double sign = 1.0;
    if (d > 90.0) {
        d = 180.0 - d;
        sign = -1.0;
    }
    constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
    if (d > 45.0)
        return sign * SinSeries((90.0 - d) * kRadiansPerDegree);
    return sign * CosSeries(d * kRadiansPerDegree);
}

double Quartic::operator()(double x) const {
    return a0 + x * (a1 + x * (a2 + x * (a3 + x * a4)));
}

StageAnalysis AnalyzeStage(const Ordinates& o) {
    const HarmonicResult result = AnalyzeOrdinates(o);
    return AnalyzeStage(o, result, CheckPass(o, result));
}

StageAnalysis AnalyzeStage(const Ordinates& o, const HarmonicResult& result, PassStatus status) {
    StageAnalysis s;
    s.ordinates = o;
    s.result = result;
    s.status = status;
    if (s.status != PassStatus::Shown)
        return s;
    const HarmonicResult& r = s.result;

    // The brackets of AnalyzeOrdinates, grouped alike, with their signs: |x| / c == |x / c|.
    s.signed_amplitudes = {(((o.Iamax - o.Iamin) + o.Ia1) - o.Ia2) / 3.0,
                           ((o.Iamax + o.Iamin) - 2.0 * o.Ia0) / 4.0,
                           ((o.Iamax - o.Iamin) - 2.0 * (o.Ia1 - o.Ia2)) / 6.0,
                           (((o.Iamax + o.Iamin) - 4.0 * (o.Ia1 + o.Ia2)) + 6.0 * o.Ia0) / 12.0};
    const auto& b = s.signed_amplitudes;
    const std::array<double, 3> harmonics = {r.A2, r.A3, r.A4};
    for (std::size_t n = 0; n < 3; ++n) {
        s.phases[n] = PhaseOf(b[n + 1], b[0], static_cast<int>(n + 2));
        s.levels_db[n] = LevelOf(harmonics[n], r.A1);
    }

    s.mean_shift = MeanCurrentShift(o);
    s.mean_current = o.Ia0 + s.mean_shift;
    if (o.Ia0 != 0.0) {
        const double percent = (s.mean_shift / o.Ia0) * 100.0;
        if (std::isfinite(percent))
            s.mean_shift_percent = percent;
    }

    s.even_part = (std::sqrt(r.A2 * r.A2 + r.A4 * r.A4) / r.A1) * 100.0;
    s.odd_part = r.Harm3;
    if (r.A3 != 0.0) {
        const double ratio = r.A2 / r.A3;
        if (std::isfinite(ratio))
            s.second_to_third = ratio;
    }

    // From the Chebyshev form: cos 2t = 2c^2 - 1, cos 3t = 4c^3 - 3c, cos 4t = 8c^4 - 8c^2 + 1;
    // the constant terms cancel dI = B2 - B4, leaving p(0) = Ia0.
    s.quartic = {o.Ia0, b[0] - 3.0 * b[2], 2.0 * b[1] - 8.0 * b[3], 4.0 * b[2], 8.0 * b[3]};

    // Every value the period or a reduced drive can take is bounded by these sums. A shown pass
    // keeps them finite (its squares are), but no infinity may reach a curve or a picture.
    const Quartic& q = s.quartic;
    const double quartic_bound =
        std::fabs(q.a0) + std::fabs(q.a1) + std::fabs(q.a2) + std::fabs(q.a3) + std::fabs(q.a4);
    const double fundamental_bound = std::fabs(s.mean_current) + std::fabs(b[0]);
    if (!std::isfinite(s.mean_shift) || !std::isfinite(quartic_bound) ||
        !std::isfinite(fundamental_bound)) {
        s.status = PassStatus::OutOfRange;
    }
    return s;
}

std::vector<WaveformSample> SampleWaveform(const StageAnalysis& s, std::size_t steps) {
    steps = std::max<std::size_t>(steps, 1);
    const auto n = static_cast<std::uint64_t>(steps);
    const double b1 = s.signed_amplitudes[0];
    std::vector<WaveformSample> samples;
    samples.reserve(steps + 1 + kNodeAngles.size());

    const auto push_node = [&](const NodeAngle& a) {
        samples.push_back({static_cast<double>(a.degrees), OrdinateAt(s.ordinates, a.ordinate),
                           s.mean_current + b1 * a.x});
    };
    const auto push_grid = [&](std::uint64_t k) {
        const double degrees = 360.0 * static_cast<double>(k) / static_cast<double>(n);
        const double x = PortableCosDegrees(degrees);
        samples.push_back({degrees, s.quartic(x), s.mean_current + b1 * x});
    };
    // Merges the grid angles 360 k / n with the node angles a, compared exactly as a n : 360 k;
    // where both meet the node's typed ordinate is the sample.
    std::uint64_t k = 0;
    std::size_t node = 0;
    while (k <= n || node < kNodeAngles.size()) {
        if (node == kNodeAngles.size()) {
            push_grid(k++);
            continue;
        }
        const std::uint64_t node_place = kNodeAngles[node].degrees * n;
        if (k > n || node_place <= 360 * k) {
            if (k <= n && node_place == 360 * k)
                ++k;
            push_node(kNodeAngles[node++]);
        } else {
            push_grid(k++);
        }
    }
    return samples;
}

Ordinates DriveOrdinates(const StageAnalysis& s, double drive) {
    if (drive == 1.0)
        return s.ordinates;
    const double half = drive / 2.0;
    Ordinates o;
    o.Iamax = s.quartic(drive);
    o.Ia1 = s.quartic(half);
    o.Ia0 = s.ordinates.Ia0;
    o.Ia2 = s.quartic(-half);
    o.Iamin = s.quartic(-drive);
    return o;
}

std::vector<DriveRow> DriveCurve(const StageAnalysis& s, std::size_t steps,
                                 std::string_view decimal_separator) {
    steps = std::max<std::size_t>(steps, 1);
    std::vector<DriveRow> rows(steps);
    for (std::size_t k = 1; k <= steps; ++k) {
        DriveRow& row = rows[k - 1];
        // k / steps is exactly 1 at the last row, which is then the typed case.
        row.drive = static_cast<double>(k) / static_cast<double>(steps);
        row.ordinates = DriveOrdinates(s, row.drive);
        // The windows' own analysis and judgement, so that a row shows what a window would for
        // its ordinates.
        row.result = AnalyzeOrdinates(row.ordinates);
        row.status = CheckPass(row.ordinates, row.result);
        row.mean_shift = MeanCurrentShift(row.ordinates);
        if (row.status == PassStatus::Shown)
            row.texts = CoefficientTexts(row.result, decimal_separator);
    }
    return rows;
}

Ordinates CaseOrdinates(const StageCase& c) {
    if (!c.push_pull)
        return c.typed;
    return PushPullOrdinates(c.typed.Iamax, c.typed.Ia1, c.typed.Ia0, AsymmetryFromRow(c.row));
}

StageReport ReportStage(const StageCase& stage_case, std::string_view decimal_separator) {
    const Ordinates o = CaseOrdinates(stage_case);
    const HarmonicResult result = AnalyzeOrdinates(o);
    return ReportStage(stage_case, result, CheckPass(o, result), decimal_separator);
}

StageReport ReportStage(const StageCase& c, const HarmonicResult& result, PassStatus status,
                        std::string_view separator) {
    StageReport report;
    report.analysis = AnalyzeStage(CaseOrdinates(c), result, status);
    report.decimal_separator = separator;
    const StageAnalysis& s = report.analysis;
    if (s.status != PassStatus::Shown)
        return report;
    report.result_texts = CoefficientTexts(s.result, separator);
    report.drive_notes.emplace_back(
        "Ниже 100 % — интерполяция введённых ординат; выше 100 % неизвестно");
    if (c.push_pull) {
        // The quartic through five points knows nothing of the other arm's cut-off near class B.
        report.drive_notes.emplace_back(
            "Двухтактный: без переходных искажений и сдвига рабочей точки");
    }

    // The three ordinates both stages type, then the single-ended stage's other two or the
    // push-pull stage's asymmetry.
    std::string& first = report.case_line;
    const auto value = [&](std::string_view name, double v) {
        first += name;
        first += " = ";
        first += ShortestText(v, separator);
    };
    first = c.push_pull ? "PP: " : "SE: ";
    value("Iamax", c.typed.Iamax);
    first += ", ";
    value("Ia1", c.typed.Ia1);
    first += ", ";
    value("Ia0", c.typed.Ia0);
    if (c.push_pull) {
        first += " mA; асимметрия ";
        first += c.row >= 0 && c.row < static_cast<std::int16_t>(kAsymmetryRows.size())
                     ? std::string(kAsymmetryRows[static_cast<std::size_t>(c.row)]) + " %"
                     : std::string("не выбрана");
    } else {
        first += ", ";
        value("Ia2", c.typed.Ia2);
        first += ", ";
        value("Iamin", c.typed.Iamin);
        first += " mA";
    }

    std::string& second = report.results_line;
    for (std::size_t i = 0; i < report.result_texts.size(); ++i) {
        if (i > 0)
            second += ",   ";
        std::string_view caption = kResultCaptions[i];
        caption = caption.substr(0, caption.find(' '));
        second += caption;
        second += " = ";
        second += report.result_texts[i];
        second += " %";
    }

    std::string& third = report.figures_line;
    third = "ΔI = ";
    third += SignificantText(s.mean_shift, 6, separator);
    third += " mA";
    if (s.mean_shift_percent) {
        third += " (";
        third += FigureText(*s.mean_shift_percent, separator);
        third += " % от Ia0)";
    }
    third += ";   чётные √(Кг2² + Кг4²) = ";
    third += FigureText(s.even_part, separator);
    third += " %, нечётные Кг3 = ";
    third += FigureText(s.odd_part, separator);
    third += " %";

    report.period = SampleWaveform(s, kReportPeriodSteps);

    report.bar_levels = {0.0, s.levels_db[0], s.levels_db[1], s.levels_db[2]};
    for (std::size_t n = 0; n < report.bar_levels.size(); ++n) {
        report.bar_percents[n] = (n == 0 ? std::string("100") : report.result_texts[n - 1]) + " %";
        report.bar_levels_text[n] =
            report.bar_levels[n] ? FigureText(*report.bar_levels[n], separator) + " дБ" : "нет";
    }

    report.drive.reserve(kReportDriveSteps);
    for (std::size_t k = 1; k <= kReportDriveSteps; ++k) {
        const double drive = static_cast<double>(k) / static_cast<double>(kReportDriveSteps);
        const Ordinates o = DriveOrdinates(s, drive);
        const HarmonicResult r = AnalyzeOrdinates(o);
        DrivePoint& point = report.drive.emplace_back();
        point.percent = drive * 100;
        point.shown = CheckPass(o, r) == PassStatus::Shown;
        point.coefficients = ShownCoefficients(r);
        if (point.shown) {
            for (const double coefficient : point.coefficients)
                report.drive_peak = std::max(report.drive_peak, coefficient);
        }
    }

    static constexpr std::array<std::string_view, 3> kHarmonicNames = {"2-я", "3-я", "4-я"};
    StageFigureTexts& figures = report.figures;
    for (std::size_t i = 0; i < kHarmonicNames.size(); ++i) {
        const std::string_view gap = i > 0 ? ", " : "";
        figures.levels += gap;
        figures.levels += kHarmonicNames[i];
        figures.levels += ' ';
        figures.levels +=
            s.levels_db[i] ? TwoDecimalsText(*s.levels_db[i], separator) + " дБ" : "нет";
        figures.phases += gap;
        figures.phases += kHarmonicNames[i];
        switch (s.phases[i]) {
            case RelativePhase::InPhase:
                figures.phases += " в фазе";
                break;
            case RelativePhase::Opposite:
                figures.phases += " в противофазе";
                break;
            case RelativePhase::None:
                figures.phases += " нет";
                break;
        }
    }
    figures.mean_current = TwoDecimalsText(s.mean_current, separator) + " mA";
    figures.mean_shift = TwoDecimalsText(s.mean_shift, separator) + " mA";
    if (s.mean_shift_percent)
        figures.mean_shift +=
            " (" + TwoDecimalsText(*s.mean_shift_percent, separator) + " % от Ia0)";
    figures.even_part = TwoDecimalsText(s.even_part, separator) + " %";
    figures.odd_part = TwoDecimalsText(s.odd_part, separator) + " %";
    return report;
}

}  // namespace harmcalc
