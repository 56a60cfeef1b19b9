#include "calc/harmonics.h"

#include <cmath>

namespace harmcalc {

HarmonicResult AnalyzeOrdinates(const Ordinates& o) {
    HarmonicResult r;
    // Each bracket is formed afresh from the ordinates; the absolute value is taken of the whole
    // bracket before the division by its constant.
    r.A1 = std::fabs(((o.Iamax - o.Iamin) + o.Ia1) - o.Ia2) / 3.0;
    r.A2 = std::fabs((o.Iamax + o.Iamin) - 2.0 * o.Ia0) / 4.0;
    r.A3 = std::fabs((o.Iamax - o.Iamin) - 2.0 * (o.Ia1 - o.Ia2)) / 6.0;
    r.A4 = std::fabs(((o.Iamax + o.Iamin) - 4.0 * (o.Ia1 + o.Ia2)) + 6.0 * o.Ia0) / 12.0;

    // The quotient is scaled, not the numerator: (A2 / A1) * 100, never (100 * A2) / A1.
    r.Harm2 = (r.A2 / r.A1) * 100.0;
    r.Harm3 = (r.A3 / r.A1) * 100.0;
    r.Harm4 = (r.A4 / r.A1) * 100.0;
    // From the unrounded amplitudes; x * x is the correctly rounded square.
    r.HarmTotal = (std::sqrt((r.A2 * r.A2 + r.A3 * r.A3) + r.A4 * r.A4) / r.A1) * 100.0;
    return r;
}

double MeanCurrentShift(const Ordinates& o) {
    return ((o.Iamax + o.Iamin) + 2.0 * (o.Ia1 + o.Ia2)) / 6.0 - o.Ia0;
}

}  // namespace harmcalc
