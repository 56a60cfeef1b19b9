#include "calc/stage_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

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
    StageAnalysis s;
    s.ordinates = o;
    s.result = AnalyzeOrdinates(o);
    s.status = CheckPass(o, s.result);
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
    std::string room(PassTextRoom(decimal_separator.size()), '\0');
    for (std::size_t k = 1; k <= steps; ++k) {
        DriveRow& row = rows[k - 1];
        // k / steps is exactly 1 at the last row, which is then the typed case.
        row.drive = static_cast<double>(k) / static_cast<double>(steps);
        row.ordinates = DriveOrdinates(s, row.drive);
        // The windows' own pass, so that a row shows what a window would for its ordinates.
        const PassReport pass = WritePass(row.ordinates, decimal_separator, room.data());
        row.result = pass.result;
        row.status = pass.status;
        row.mean_shift = MeanCurrentShift(row.ordinates);
        if (row.status == PassStatus::Shown) {
            for (std::size_t i = 0; i < pass.texts.size(); ++i)
                row.texts[i] = pass.texts[i];
        }
    }
    return rows;
}

}  // namespace harmcalc
