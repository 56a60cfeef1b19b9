#include "calc/push_pull.h"

namespace harmcalc {

double AsymmetryFromRow(std::int16_t row) {
    // The row count is a 16-bit integer; the division is in floating point.
    const auto shown = static_cast<std::int16_t>(row + 1);
    return static_cast<double>(shown) / 100.0;
}

Ordinates PushPullOrdinates(double Iamax, double Ia1, double Ia0, double asymmetry) {
    const double k = asymmetry;
    Ordinates o;
    // The factors are computed from k on every call, not taken from decimal constants: for 7 %
    // the computed 1 - k is one unit in the last place below the double nearest to 0.93.
    o.Ia2 = Ia1 * (-(1.0 - k));
    o.Iamin = Iamax * (-(1.0 - k));
    o.Iamax = Iamax * (1.0 + k);
    o.Ia1 = Ia1 * (1.0 + k);
    o.Ia0 = Ia0 * (k * 2.0);
    return o;
}

}  // namespace harmcalc
