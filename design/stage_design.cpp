#include "design/stage_design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>

#include "calc/display_path.h"
#include "design/numeric.h"

namespace harmcalc::design {

namespace {

// The direct analysis: 720 points over a period, of which the half from 0 to 180 degrees holds
// all (the drive is a cosine, so the waveform is even).
constexpr std::size_t kHalfPeriodSteps = 360;
// A model's characteristic is solved exactly at these many grid voltages over the swing (at
// equal steps of the drive's phase) and read between them by a monotone cubic: within 1e-6 of
// the exact coefficients for a smooth characteristic, a few hundred times cheaper than solving
// every point.
constexpr std::size_t kModelNodes = 33;

// The drive's fraction at the five ordinates.
constexpr std::array<double, 5> kOrdinateDrives = {1.0, 0.5, 0.0, -0.5, -1.0};

std::string Volts(double v) {
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v,
                                   std::chars_format::general, 6)
                         .ptr;
    return std::string(digits.data(), end) + " V";
}

std::string RussianNumber(double value, int decimals) {
    std::array<char, 48> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    std::string text(digits.data(), end);
    std::replace(text.begin(), text.end(), '.', ',');
    return text == "-0,00" ? "0,00" : text;
}

// A straight load line through (ua0, ia0) of slope -1/r: Ia = ia0 + 1000 (ua0 - Ua) / r (mA);
// r == 0 is the vertical line Ua = ua0.
struct Line {
    double ua0 = 0.0;
    double ia0 = 0.0;
    double r = 0.0;

    [[nodiscard]] double Current(double ua) const { return ia0 + 1000.0 * (ua0 - ua) / r; }
    [[nodiscard]] double Voltage(double ia) const { return ua0 - (ia - ia0) * r / 1000.0; }
    // Where the line reaches Ia = 0.
    [[nodiscard]] double End() const { return ua0 + ia0 * r / 1000.0; }
};

using Refusal = std::string;

// The valve seen through its model or its family.
class Characteristics {
  public:
    explicit Characteristics(const ValveSource& source) : source_(source) {
        if (source_.family != nullptr) {
            for (const Curve& c : source_.family->curves)
                along_.emplace_back(c.ua, c.ia);
        }
    }

    [[nodiscard]] bool IsModel() const { return source_.model.has_value(); }
    [[nodiscard]] const Family& FamilyOf() const { return *source_.family; }

    // The model's current on the line at grid voltage g.
    [[nodiscard]] std::optional<double> ModelOnLine(const Line& line, double g) const {
        const KorenParameters& p = *source_.model;
        if (line.r == 0.0)
            return KorenCurrent(p, line.ua0, g);
        const auto ua = FindRoot([&](double u) { return KorenCurrent(p, u, g) - line.Current(u); },
                                 0.0, line.End());
        if (!ua)
            return std::nullopt;
        return line.Current(*ua);
    }

    // The family's characteristic on the line between the grid voltages lo and hi: the
    // crossings of every curve from the one at or below lo to the one at or above hi, and the
    // monotone cubic through them.
    [[nodiscard]] std::variant<MonotoneCubic, Refusal> FamilyOnLine(const Line& line, double lo,
                                                                    double hi) const {
        const auto& curves = source_.family->curves;
        const double first = curves.front().grid;
        const double last = curves.back().grid;
        if (lo < first || hi > last) {
            return "the drive reaches Ug = " + Volts(lo < first ? lo : hi) +
                   ", outside the family's curves (" + Volts(first) + " to " + Volts(last) + ")";
        }
        std::size_t begin = 0;
        while (begin + 1 < curves.size() && curves[begin + 1].grid <= lo)
            ++begin;
        std::size_t end = begin;
        while (end + 1 < curves.size() && curves[end].grid < hi)
            ++end;
        if (end == begin)
            end = std::min(begin + 1, curves.size() - 1);
        const auto crossing = [&](std::size_t k) -> std::optional<double> {
            const Curve& c = curves[k];
            if (line.r == 0.0) {
                if (line.ua0 >= c.ua.front() && line.ua0 <= c.ua.back())
                    return along_[k](line.ua0);
                return std::nullopt;
            }
            const auto ua = FindRoot([&](double u) { return along_[k](u) - line.Current(u); },
                                     c.ua.front(), c.ua.back());
            if (!ua)
                return std::nullopt;
            return line.Current(*ua);
        };
        std::vector<double> grids;
        std::vector<double> currents;
        // The curve beyond each end of the range too, where the line meets it, so that the cubic
        // has the neighbours' slopes and is not a straight line between two curves.
        if (begin > 0) {
            if (const auto ia = crossing(begin - 1)) {
                grids.push_back(curves[begin - 1].grid);
                currents.push_back(*ia);
            }
        }
        for (std::size_t k = begin; k <= end; ++k) {
            const Curve& c = curves[k];
            const auto ia = crossing(k);
            if (!ia) {
                return "the load line misses the curve Ug = " + Volts(c.grid) +
                       " within its Ua range (" + Volts(c.ua.front()) + " to " +
                       Volts(c.ua.back()) + ")";
            }
            grids.push_back(c.grid);
            currents.push_back(*ia);
        }
        if (end + 1 < curves.size()) {
            if (const auto ia = crossing(end + 1)) {
                grids.push_back(curves[end + 1].grid);
                currents.push_back(*ia);
            }
        }
        return MonotoneCubic(std::move(grids), std::move(currents));
    }

    // The current at any anode and grid voltage: the model's, or each curve read at ua and a
    // monotone cubic across the grid voltages. For the push-pull arms, whose lines are not
    // straight in one valve's plane.
    [[nodiscard]] double Static(double ua, double g) const {
        if (IsModel())
            return KorenCurrent(*source_.model, ua, g);
        const auto& curves = source_.family->curves;
        std::vector<double> grids(curves.size());
        std::vector<double> currents(curves.size());
        for (std::size_t k = 0; k < curves.size(); ++k) {
            grids[k] = curves[k].grid;
            // Below a curve's first point the current falls straight to zero at Ua = 0.
            const double u0 = curves[k].ua.front();
            currents[k] = ua < u0 ? (u0 > 0.0 ? std::max(ua, 0.0) / u0 : 0.0) * curves[k].ia.front()
                                  : std::max(along_[k](ua), 0.0);
        }
        return std::max(MonotoneCubic(std::move(grids), std::move(currents))(g), 0.0);
    }

    // True when every curve of the family reaches ua (always for a model).
    [[nodiscard]] bool Covers(double ua) const {
        if (IsModel())
            return true;
        return std::all_of(source_.family->curves.begin(), source_.family->curves.end(),
                           [&](const Curve& c) { return ua <= c.ua.back(); });
    }

  private:
    const ValveSource& source_;
    std::vector<MonotoneCubic> along_;
};

struct Quiescent {
    double ua0 = 0.0;
    double ia0 = 0.0;
    double eg0 = 0.0;
};

// The DC characteristic Ia(Ug) on the line Ua = B+ - Ia rdc, and from it the quiescent point.
std::variant<Quiescent, Refusal> SolveQuiescent(const Characteristics& valve, const StageInput& in,
                                                double rdc, double cathode_share) {
    const Line dc{in.supply, 0.0, rdc};
    const auto dc_current = [&](double g) -> std::optional<double> {
        if (valve.IsModel())
            return valve.ModelOnLine(dc, g);
        return std::nullopt;
    };
    std::optional<MonotoneCubic> family_dc;
    double lo = 0.0;
    double hi = 0.0;
    if (!valve.IsModel()) {
        const auto& curves = valve.FamilyOf().curves;
        lo = curves.front().grid;
        hi = curves.back().grid;
        auto nodes = valve.FamilyOnLine(dc, lo, hi);
        if (auto* refusal = std::get_if<Refusal>(&nodes))
            return "quiescent point: " + *refusal;
        family_dc = std::get<MonotoneCubic>(std::move(nodes));
    }
    const auto current = [&](double g) {
        return family_dc ? std::max((*family_dc)(g), 0.0) : dc_current(g).value_or(NAN);
    };
    Quiescent q;
    if (in.cathode_bias) {
        // Eg0 = -share Ia0 Rk: the grid voltage where the DC characteristic meets the bias line.
        const double rk = in.cathode_resistance * cathode_share;
        if (valve.IsModel()) {
            lo = -in.supply;
            while (current(lo) + 1000.0 * lo / rk > 0.0 && lo > -1e9)
                lo *= 2.0;
            hi = 0.0;
        } else {
            hi = std::min(hi, 0.0);
        }
        const auto g = FindRoot([&](double v) { return current(v) + 1000.0 * v / rk; }, lo, hi);
        if (!g)
            return std::string("cathode bias: no quiescent point within the family's curves");
        q.eg0 = *g;
        q.ia0 = -1000.0 * q.eg0 / rk;
    } else {
        q.eg0 = in.bias;
        if (!valve.IsModel() && (q.eg0 < lo || q.eg0 > hi)) {
            return "the bias Ug = " + Volts(q.eg0) + " is outside the family's curves (" +
                   Volts(lo) + " to " + Volts(hi) + ")";
        }
        q.ia0 = current(q.eg0);
        if (!std::isfinite(q.ia0))
            return std::string("no quiescent point on the DC load line");
    }
    q.ua0 = dc.r == 0.0 ? in.supply : in.supply - q.ia0 * rdc / 1000.0;
    return q;
}

// Fills the direct analysis from the waveform's half period.
void Fourier(StageDesign& d, std::span<const double> half) {
    const auto a = EvenFourier(half, kFourierHarmonics + 1);
    d.fourier = true;
    const double a1 = std::fabs(a[1]);
    double sum = 0.0;
    double beyond = 0.0;
    std::size_t largest = 5;
    for (std::size_t n = 0; n <= kFourierHarmonics; ++n) {
        d.amplitudes[n] = n == 0 ? a[0] - d.ordinates.Ia0 : std::fabs(a[n]);
        if (n < 2)
            continue;
        d.harmonic[n] = a1 > 0.0 ? (std::fabs(a[n]) / a1) * 100.0 : 0.0;
        sum += d.harmonic[n] * d.harmonic[n];
        if (n >= 5) {
            beyond += d.harmonic[n] * d.harmonic[n];
            if (d.harmonic[n] > d.harmonic[largest])
                largest = n;
        }
    }
    d.thd = std::sqrt(sum);
    d.beyond_fourth = std::sqrt(beyond);
    d.method_error = d.thd - d.result.HarmTotal;
    // Harmonics that would show as 0,00 % are rounding noise, not an error of the method.
    d.method_warning = d.beyond_fourth > 0.1 * d.thd && d.harmonic[largest] >= 0.005;
    if (d.method_warning) {
        d.warnings.push_back("метод пяти ординат здесь занижает искажения: H" +
                             std::to_string(largest) + " = " +
                             RussianNumber(d.harmonic[largest], 2) + " %");
    }
}

// The half period of a waveform given by f over the drive's fraction x in [-1, 1], from exact
// values at the phases pi k / (nodes - 1) read between by a monotone cubic.
template <typename F>
std::optional<std::vector<double>> HalfPeriod(F&& f, std::size_t nodes) {
    std::vector<double> x(nodes);
    std::vector<double> y(nodes);
    for (std::size_t k = 0; k < nodes; ++k) {
        // In increasing x: from the negative peak (180 degrees) to the positive one.
        const std::size_t j = nodes - 1 - k;
        x[k] = k == 0           ? -1.0
               : k == nodes - 1 ? 1.0
                                : std::cos(std::numbers::pi * static_cast<double>(j) /
                                           static_cast<double>(nodes - 1));
        if (2 * j == nodes - 1)
            x[k] = 0.0;
        const auto v = f(x[k]);
        if (!v)
            return std::nullopt;
        y[k] = *v;
    }
    const MonotoneCubic cubic(std::move(x), std::move(y));
    const std::span<const double> cosine = PhaseCosines(kHalfPeriodSteps);
    std::vector<double> half(kHalfPeriodSteps + 1);
    for (std::size_t j = 0; j <= kHalfPeriodSteps; ++j)
        half[j] = cubic(j == kHalfPeriodSteps ? -1.0 : cosine[j]);
    return half;
}

void FinishPass(StageDesign& d, std::string_view separator) {
    std::string room(PassTextRoom(separator.size()), '\0');
    const PassReport pass = WritePass(d.ordinates, separator, room.data());
    d.status = pass.status;
    d.result = pass.result;
    if (pass.status == PassStatus::Shown) {
        for (std::size_t i = 0; i < pass.texts.size(); ++i)
            d.texts[i] = std::string(pass.texts[i]);
    }
}

std::optional<Refusal> CheckInput(const ValveSource& valve, const StageInput& in) {
    if (!valve.model && valve.family == nullptr)
        return "no valve";
    if (valve.model && !IsValidModel(*valve.model))
        return "the model's parameters are not valid (mu, ex, kg1, kp positive, kvb >= 0)";
    const auto finite_positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!finite_positive(in.supply))
        return "the supply voltage must be positive";
    if (!finite_positive(in.load))
        return "the load must be positive";
    if (!finite_positive(in.drive))
        return "the drive must be positive";
    if (!std::isfinite(in.bias) || !std::isfinite(in.winding_resistance) ||
        in.winding_resistance < 0.0)
        return "the bias and the winding resistance must be finite, the winding's not negative";
    if (in.cathode_bias && !finite_positive(in.cathode_resistance))
        return "the cathode resistor must be positive";
    if (!std::isfinite(in.mismatch_percent) || in.mismatch_percent <= -100.0 ||
        in.mismatch_percent >= 100.0)
        return "the mismatch must lie between -100 % and 100 %";
    return std::nullopt;
}

void CheckGrid(StageDesign& d, const StageInput& in, double top) {
    if (top > 0.0) {
        if (!in.allow_grid_current) {
            d.refusal = "the drive reaches a positive grid voltage (Ug = " + Volts(top) +
                        "): grid current flows and the anode curves no longer hold; allow it "
                        "explicitly to go on";
            return;
        }
        d.warnings.push_back("сетка уходит в положительную область (Ug = " + RussianNumber(top, 2) +
                             " В): течёт сеточный ток, и характеристики здесь не точны");
    }
}

void CheckDissipation(StageDesign& d, const ValveSource& valve) {
    if (valve.max_dissipation && d.dissipation > *valve.max_dissipation) {
        d.warnings.push_back("в точке покоя анод рассеивает " + RussianNumber(d.dissipation, 2) +
                             " Вт, больше допустимых " + RussianNumber(*valve.max_dissipation, 2) +
                             " Вт");
    }
}

// The pass on the design's ordinates and the figures that follow from them: the swing, the gain,
// the output power; the design is valid, with the dissipation's warning where it is due.
void FinishDesign(StageDesign& d, const StageInput& in, const ValveSource& source,
                  std::string_view separator) {
    FinishPass(d, separator);
    d.ua_swing = d.anode_voltages[4] - d.anode_voltages[0];
    d.gain = d.ua_swing / (2.0 * in.drive);
    d.power = (d.ordinates.Iamax - d.ordinates.Iamin) / 1000.0 * d.ua_swing / 8.0;
    d.valid = true;
    CheckDissipation(d, source);
}

// The solved quiescent point, the load line through it and the ordinates' grid voltages into the
// design; false, with the refusal in it, when there is no point or the drive takes the grid where
// it may not go.
bool PlaceQuiescent(StageDesign& d, const StageInput& in,
                    const std::variant<Quiescent, Refusal>& solved, double line_resistance) {
    if (const auto* refusal = std::get_if<Refusal>(&solved)) {
        d.refusal = *refusal;
        return false;
    }
    const Quiescent& q = std::get<Quiescent>(solved);
    d.ua0 = q.ua0;
    d.ia0 = q.ia0;
    d.eg0 = q.eg0;
    d.line_resistance = line_resistance;
    d.dissipation = d.ua0 * d.ia0 / 1000.0;
    for (std::size_t i = 0; i < 5; ++i)
        d.grids[i] = d.eg0 + kOrdinateDrives[i] * in.drive;
    CheckGrid(d, in, d.grids[0]);
    return d.refusal.empty();
}

StageDesign DesignSingleEnded(const ValveSource& source, const StageInput& in,
                              std::string_view separator, bool samples) {
    StageDesign d;
    const Characteristics valve(source);
    const double rdc = (in.transformer ? in.winding_resistance : in.load) +
                       (in.cathode_bias ? in.cathode_resistance : 0.0);
    if (!PlaceQuiescent(d, in, SolveQuiescent(valve, in, rdc, 1.0), in.load))
        return d;

    const Line line{d.ua0, d.ia0, in.load};
    std::optional<MonotoneCubic> family_line;
    if (!valve.IsModel()) {
        auto nodes = valve.FamilyOnLine(line, d.grids[4], d.grids[0]);
        if (auto* refusal = std::get_if<Refusal>(&nodes)) {
            d.refusal = *refusal;
            return d;
        }
        family_line = std::get<MonotoneCubic>(std::move(nodes));
    }
    const auto at = [&](double g) -> std::optional<double> {
        if (family_line)
            return (*family_line)(g);
        return valve.ModelOnLine(line, g);
    };
    std::array<double, 5> currents{};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto ia = i == 2 && valve.IsModel() ? std::optional<double>(d.ia0) : at(d.grids[i]);
        if (!ia) {
            d.refusal = "no crossing of the load line at Ug = " + Volts(d.grids[i]);
            return d;
        }
        currents[i] = *ia;
        d.anode_voltages[i] = line.Voltage(*ia);
    }
    d.ordinates = {currents[0], currents[1], currents[2], currents[3], currents[4]};
    d.anode_currents = currents;
    FinishDesign(d, in, source, separator);

    if (in.fourier && d.status == PassStatus::Shown) {
        const auto half =
            family_line
                ? HalfPeriod([&](double x) { return at(d.eg0 + x * in.drive); },
                             kHalfPeriodSteps + 1)
                : HalfPeriod([&](double x) { return at(d.eg0 + x * in.drive); }, kModelNodes);
        if (half)
            Fourier(d, *half);
    }
    if (samples) {
        constexpr std::size_t kSwingSamples = 64;
        for (std::size_t k = 0; k <= kSwingSamples; ++k) {
            const double g = d.grids[4] + (d.grids[0] - d.grids[4]) * static_cast<double>(k) /
                                              static_cast<double>(kSwingSamples);
            if (const auto ia = at(g)) {
                d.swing_grids.push_back(g);
                d.swing_currents.push_back(*ia);
                d.swing_anode_voltages.push_back(line.Voltage(*ia));
            }
        }
    }
    return d;
}

StageDesign DesignPushPull(const ValveSource& source, const StageInput& in,
                           std::string_view separator, bool samples) {
    StageDesign d;
    d.push_pull = true;
    const Characteristics valve(source);
    const double k = in.mismatch_percent / 100.0;
    // Each arm's DC path: half the primary; a shared cathode resistor carries both currents.
    const double rdc = in.winding_resistance / 2.0;
    StageInput dc_in = in;
    const double r4 = in.load / 4.0;
    if (!PlaceQuiescent(d, in, SolveQuiescent(valve, dc_in, rdc, 2.0 + k), r4))
        return d;
    if (!valve.IsModel()) {
        const auto& curves = valve.FamilyOf().curves;
        for (const double g : {d.grids[4], d.grids[0]}) {
            if (g < curves.front().grid || g > curves.back().grid) {
                d.refusal = "the drive reaches Ug = " + Volts(g) +
                            ", outside the family's curves (" + Volts(curves.front().grid) +
                            " to " + Volts(curves.back().grid) + ")";
                return d;
            }
        }
    }
    const double ia2_0 = (1.0 + k) * valve.Static(d.ua0, d.eg0);
    const double ic0 = valve.Static(d.ua0, d.eg0) - ia2_0;
    // The composite current at the drive u: i1 - (1 + k) i2 with the arms on the composite
    // line, ua1 = Ua0 - (Raa/4)(ic - ic0) and ua2 = Ua0 + (Raa/4)(ic - ic0).
    struct Point {
        double ic = 0.0;
        double i1 = 0.0;
        double i2 = 0.0;
        double ua1 = 0.0;
    };
    const double span = 1000.0 * d.ua0 / r4;
    const auto composite = [&](double u) -> std::optional<Point> {
        const auto swing = [&](double ic) { return (ic - ic0) * r4 / 1000.0; };
        const auto f = [&](double ic) {
            return valve.Static(d.ua0 - swing(ic), d.eg0 + u) -
                   (1.0 + k) * valve.Static(d.ua0 + swing(ic), d.eg0 - u) - ic;
        };
        const auto ic = u == 0.0 ? std::optional<double>(ic0) : FindRoot(f, ic0 - span, ic0 + span);
        if (!ic)
            return std::nullopt;
        Point p;
        p.ic = *ic;
        p.ua1 = d.ua0 - swing(*ic);
        p.i1 = valve.Static(p.ua1, d.eg0 + u);
        p.i2 = (1.0 + k) * valve.Static(d.ua0 + swing(*ic), d.eg0 - u);
        return p;
    };
    std::array<Point, 5> points{};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto p = composite(kOrdinateDrives[i] * in.drive);
        if (!p) {
            d.refusal = "no point on the composite load line at Ug = " + Volts(d.grids[i]);
            return d;
        }
        points[i] = *p;
        d.anode_voltages[i] = p->ua1;
        d.arm2_currents[i] = p->i2;
        d.anode_currents[i] = p->i1;
        if (!valve.Covers(std::max(p->ua1, 2.0 * d.ua0 - p->ua1))) {
            d.refusal =
                "the composite load line leaves the curves' Ua range at Ug = " + Volts(d.grids[i]);
            return d;
        }
    }
    d.ordinates = {points[0].ic, points[1].ic, points[2].ic, points[3].ic, points[4].ic};
    d.arm_ordinates = {points[0].i1, points[1].i1, points[2].i1};
    const double rounded = std::round(std::fabs(in.mismatch_percent));
    d.asymmetry_row = rounded < 1.0 ? -1 : static_cast<int>(std::min(rounded, 10.0)) - 1;
    FinishDesign(d, in, source, separator);
    if (in.fourier && d.status == PassStatus::Shown) {
        const auto half = HalfPeriod(
            [&](double x) -> std::optional<double> {
                const auto p = composite(x * in.drive);
                return p ? std::optional<double>(p->ic) : std::nullopt;
            },
            kModelNodes);
        if (half)
            Fourier(d, *half);
    }
    if (samples) {
        constexpr std::size_t kSwingSamples = 32;
        for (std::size_t s = 0; s <= kSwingSamples; ++s) {
            const double x = -1.0 + 2.0 * static_cast<double>(s) / kSwingSamples;
            if (const auto p = composite(x * in.drive)) {
                d.swing_grids.push_back(d.eg0 + x * in.drive);
                d.swing_currents.push_back(p->i1);
                d.swing_anode_voltages.push_back(p->ua1);
            }
        }
    }
    return d;
}

void AddCurves(StageDesign& d, const ValveSource& source, double ua_top) {
    if (source.family != nullptr) {
        for (const Curve& c : source.family->curves)
            d.curves.push_back({c.grid, c.ua, c.ia});
        return;
    }
    // The model drawn at round grid voltages from 0 down past the swing, about eight curves.
    const double lowest = std::min(d.grids[4], d.eg0 * 2.0);
    const double magnitude = std::max(std::fabs(lowest), 1e-3);
    double step = std::pow(10.0, std::floor(std::log10(magnitude / 8.0)));
    for (const double m : {2.0, 5.0, 10.0}) {
        if (magnitude / step <= 10.0)
            break;
        step = std::pow(10.0, std::floor(std::log10(magnitude / 8.0))) * m;
    }
    constexpr std::size_t kPoints = 80;
    for (double g = 0.0; g >= lowest - step * 0.5; g -= step) {
        CurveLine c;
        c.grid = g == 0.0 ? 0.0 : g;
        for (std::size_t i = 0; i <= kPoints; ++i) {
            const double ua = ua_top * static_cast<double>(i) / kPoints;
            c.ua.push_back(ua);
            c.ia.push_back(KorenCurrent(*source.model, ua, g));
        }
        d.curves.push_back(std::move(c));
        if (d.curves.size() > 16)
            break;
    }
}

StageDesign Design(const ValveSource& valve, const StageInput& input, std::string_view separator,
                   bool samples) {
    if (const auto refusal = CheckInput(valve, input)) {
        StageDesign d;
        d.push_pull = input.push_pull;
        d.refusal = *refusal;
        return d;
    }
    StageDesign d = input.push_pull ? DesignPushPull(valve, input, separator, samples)
                                    : DesignSingleEnded(valve, input, separator, samples);
    if (samples && d.valid) {
        const double top = input.push_pull ? 2.0 * d.ua0 : std::max(input.supply, d.ua0 * 2.0);
        AddCurves(d, valve, top);
    }
    return d;
}

}  // namespace

std::string RussianPercent(double value) {
    return RussianNumber(value, 2);
}

StageDesign DesignStage(const ValveSource& valve, const StageInput& input,
                        std::string_view decimal_separator) {
    return Design(valve, input, decimal_separator, true);
}

StageDesign DesignPoint(const ValveSource& valve, const StageInput& input,
                        std::string_view decimal_separator) {
    return Design(valve, input, decimal_separator, false);
}

}  // namespace harmcalc::design
