#pragma once
// FindRoot's body, a template so that the function called inlines.

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace harmcalc::design {

template <typename F>
std::optional<double> FindRoot(F&& f, double a, double b) {
    double fa = f(a);
    double fb = f(b);
    if (!std::isfinite(fa) || !std::isfinite(fb))
        return std::nullopt;
    if (fa == 0.0)
        return a;
    if (fb == 0.0)
        return b;
    if ((fa < 0.0) == (fb < 0.0))
        return std::nullopt;
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    double c = a;
    double fc = fa;
    double d = b - a;
    double e = d;
    // Each step at least halves the bracket every few steps; 400 is far beyond what 64 bits need.
    for (int iteration = 0; iteration < 400; ++iteration) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        // Tolerance zero: stop only when the bracket is as narrow as the doubles around b allow.
        const double tolerance = 2.0 * kEpsilon * std::fabs(b) + std::numeric_limits<double>::min();
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0.0)
            return b;
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic interpolation, or the secant when only two points differ.
            double p = 0.0;
            double q = 0.0;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2.0 * p < std::fmin(3.0 * m * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0.0 ? tolerance : -tolerance);
        fb = f(b);
        if (!std::isfinite(fb))
            return std::nullopt;
    }
    return b;
}

}  // namespace harmcalc::design
