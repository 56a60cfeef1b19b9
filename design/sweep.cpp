#include "design/sweep.h"

namespace harmcalc::design {

std::string_view SweepName(SweepQuantity q) {
    switch (q) {
        case SweepQuantity::Load:
            return "load";
        case SweepQuantity::Bias:
            return "bias";
        case SweepQuantity::Drive:
            return "drive";
        case SweepQuantity::Supply:
            return "supply";
    }
    return "load";
}

std::optional<SweepQuantity> SweepFromName(std::string_view name) {
    for (const auto q :
         {SweepQuantity::Load, SweepQuantity::Bias, SweepQuantity::Drive, SweepQuantity::Supply}) {
        if (SweepName(q) == name)
            return q;
    }
    return std::nullopt;
}

double SweepAxis::Value(std::size_t i) const {
    if (points <= 1)
        return from;
    if (i + 1 == points)
        return to;
    return from + (to - from) * (static_cast<double>(i) / static_cast<double>(points - 1));
}

StageInput WithValue(StageInput input, SweepQuantity q, double value) {
    switch (q) {
        case SweepQuantity::Load:
            input.load = value;
            break;
        case SweepQuantity::Bias:
            if (input.cathode_bias) {
                input.cathode_resistance = value;
            } else {
                input.bias = value;
            }
            break;
        case SweepQuantity::Drive:
            input.drive = value;
            break;
        case SweepQuantity::Supply:
            input.supply = value;
            break;
    }
    return input;
}

SweepResult Sweep(const ValveSource& valve, const StageInput& base,
                  const std::vector<SweepAxis>& axes, std::optional<double> min_power) {
    SweepResult sweep;
    sweep.axes = axes;
    const std::size_t nx = axes.empty() ? 1 : axes[0].points;
    const std::size_t ny = axes.size() > 1 ? axes[1].points : 1;
    sweep.points.reserve(nx * ny);
    for (std::size_t j = 0; j < ny; ++j) {
        for (std::size_t i = 0; i < nx; ++i) {
            StageInput input = base;
            SweepPoint p;
            if (!axes.empty()) {
                p.x = axes[0].Value(i);
                input = WithValue(input, axes[0].quantity, p.x);
            }
            if (axes.size() > 1) {
                p.y = axes[1].Value(j);
                input = WithValue(input, axes[1].quantity, p.y);
            }
            const StageDesign d = DesignPoint(valve, input, ".");
            p.valid = d.valid && d.status == PassStatus::Shown;
            p.reason = d.valid
                           ? (p.valid ? std::string() : std::string("undefined or out of range"))
                           : d.refusal;
            p.status = d.status;
            p.result = d.result;
            p.thd = d.thd;
            p.power = d.power;
            p.ia0 = d.ia0;
            p.eg0 = d.eg0;
            if (p.valid && (!min_power || p.power >= *min_power) &&
                (!sweep.least ||
                 p.result.HarmTotal < sweep.points[*sweep.least].result.HarmTotal)) {
                sweep.least = sweep.points.size();
            }
            sweep.points.push_back(std::move(p));
        }
    }
    return sweep;
}

}  // namespace harmcalc::design
