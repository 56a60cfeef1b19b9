#pragma once
// The two numerical tools of the designer: a bracketing root finder to full double precision
// and monotone cubic interpolation.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "calc/harmonics.h"

namespace harmcalc::design {

// Brent's method (Brent, "Algorithms for Minimization without Derivatives", 1973, ch. 4): the
// root of f in [a, b], where f(a) and f(b) have opposite signs or one is zero, to the last bit
// the doubles allow. None when the ends do not bracket a root or a value is not finite.
template <typename F>
[[nodiscard]] std::optional<double> FindRoot(F&& f, double a, double b);

// Fritsch–Carlson monotone piecewise cubic through the points (x strictly increasing), with the
// derivatives SciPy's PchipInterpolator takes: a weighted harmonic mean inside, a one-sided
// three-point formula at the ends, zero where the data turn. Monotone data give a monotone curve.
class MonotoneCubic {
  public:
    MonotoneCubic() = default;
    // Precondition: x.size() == y.size() >= 2 and x strictly increasing.
    MonotoneCubic(std::vector<double> x, std::vector<double> y);

    // The value at t; outside the points, the end cubic continued.
    [[nodiscard]] double operator()(double t) const;
    [[nodiscard]] double Front() const { return x_.front(); }
    [[nodiscard]] double Back() const { return x_.back(); }
    [[nodiscard]] std::size_t Size() const { return x_.size(); }
    [[nodiscard]] std::span<const double> X() const { return x_; }
    [[nodiscard]] std::span<const double> Y() const { return y_; }

  private:
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<double> d_;  // the derivative at each point
};

// The amplitudes of the harmonics 0..count-1 of one period of an even waveform given at
// count_per_half + 1 equally spaced angles from 0 to 180 degrees (the other half mirrors it): a
// direct discrete Fourier transform by the trapezoidal rule, which is exact for every harmonic
// below count_per_half. Index 0 is the mean, the rest signed cosine amplitudes.
[[nodiscard]] std::vector<double> EvenFourier(std::span<const double> half_period,
                                              std::size_t count);

// cos(pi k / n) for k = 0 .. 2n - 1, computed once per thread for the n last asked for.
[[nodiscard]] std::span<const double> PhaseCosines(std::size_t n);

}  // namespace harmcalc::design

#include "design/numeric_impl.h"
