#pragma once
// Sweeps of a stage's design over one quantity or a grid of two, and the point of least
// distortion among them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/stage_design.h"

namespace harmcalc::design {

// What a sweep varies: the load (Ra, or Raa for push-pull), the bias (Eg0, or Rk with cathode
// bias), the drive Um or the supply B+.
enum class SweepQuantity { Load, Bias, Drive, Supply };

// Its name as --sweep takes it and its unit: load ohm, bias V (or ohm), drive V, supply V.
[[nodiscard]] std::string_view SweepName(SweepQuantity q);
[[nodiscard]] std::optional<SweepQuantity> SweepFromName(std::string_view name);

struct SweepAxis {
    SweepQuantity quantity = SweepQuantity::Load;
    double from = 0.0;
    double to = 0.0;
    std::size_t points = 1;  // from and to included; 1 gives from alone

    [[nodiscard]] double Value(std::size_t i) const;
};

struct SweepPoint {
    double x = 0.0;
    double y = 0.0;  // the second axis's value (2-D sweeps)
    bool valid = false;
    std::string reason;  // why not, when not valid
    PassStatus status = PassStatus::Undefined;
    HarmonicResult result;
    double thd = 0.0;
    double power = 0.0;
    double ia0 = 0.0;
    double eg0 = 0.0;
};

struct SweepResult {
    std::vector<SweepAxis> axes;  // one or two
    // Row-major: the first axis's points for the second axis's first value, and so on.
    std::vector<SweepPoint> points;
    std::optional<std::size_t> least;  // the valid point of least Кг (at no less power)
};

// The design at every point of the axes; least is among the points that are valid, shown and,
// given min_power, give at least that power (W).
[[nodiscard]] SweepResult Sweep(const ValveSource& valve, const StageInput& base,
                                const std::vector<SweepAxis>& axes,
                                std::optional<double> min_power);

// The input with the quantity set to the value.
[[nodiscard]] StageInput WithValue(StageInput input, SweepQuantity q, double value);

}  // namespace harmcalc::design
