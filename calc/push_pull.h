#pragma once
// Push-pull stage: the five output ordinates built from one arm's three ordinates and the
// asymmetry of the pair.

#include <cstdint>

#include "calc/harmonics.h"

namespace harmcalc {

// The asymmetry as a fraction: 0 for row -1 (nothing selected), else (row + 1) / 100.
[[nodiscard]] double AsymmetryFromRow(std::int16_t row);

// Positive half weighted by (1 + k), negative half mirrored and weighted by (1 - k), quiescent
// point the difference of the two arms' quiescent currents, 2k * Ia0.
[[nodiscard]] Ordinates PushPullOrdinates(double Iamax, double Ia1, double Ia0, double asymmetry);

}  // namespace harmcalc
