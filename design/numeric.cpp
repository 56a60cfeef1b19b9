#include "design/numeric.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace harmcalc::design {

namespace {

double EndDerivative(double h0, double h1, double m0, double m1) {
    double d = ((2.0 * h0 + h1) * m0 - h0 * m1) / (h0 + h1);
    if ((d > 0.0) != (m0 > 0.0) || m0 == 0.0) {
        d = 0.0;
    } else if ((m0 > 0.0) != (m1 > 0.0) && std::fabs(d) > 3.0 * std::fabs(m0)) {
        d = 3.0 * m0;
    }
    return d;
}

}  // namespace

MonotoneCubic::MonotoneCubic(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), d_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    std::vector<double> h(n - 1);
    std::vector<double> slope(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        h[k] = x_[k + 1] - x_[k];
        slope[k] = (y_[k + 1] - y_[k]) / h[k];
    }
    if (n == 2) {
        d_[0] = slope[0];
        d_[1] = slope[0];
        return;
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double m0 = slope[k - 1];
        const double m1 = slope[k];
        if (m0 == 0.0 || m1 == 0.0 || (m0 > 0.0) != (m1 > 0.0)) {
            d_[k] = 0.0;
        } else {
            const double w1 = 2.0 * h[k] + h[k - 1];
            const double w2 = h[k] + 2.0 * h[k - 1];
            d_[k] = (w1 + w2) / (w1 / m0 + w2 / m1);
        }
    }
    d_[0] = EndDerivative(h[0], h[1], slope[0], slope[1]);
    d_[n - 1] = EndDerivative(h[n - 2], h[n - 3], slope[n - 2], slope[n - 3]);
}

double MonotoneCubic::operator()(double t) const {
    // The interval holding t, the end intervals taking what lies beyond.
    std::size_t lo = 0;
    std::size_t hi = x_.size() - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (x_[mid] <= t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const double h = x_[hi] - x_[lo];
    const double s = (t - x_[lo]) / h;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2;
    const double h11 = s3 - s2;
    return h00 * y_[lo] + h10 * h * d_[lo] + h01 * y_[hi] + h11 * h * d_[hi];
}

std::span<const double> PhaseCosines(std::size_t n) {
    thread_local std::vector<double> table;
    thread_local std::size_t table_n = 0;
    if (table_n != n) {
        table.resize(2 * n);
        for (std::size_t k = 0; k < 2 * n; ++k)
            table[k] = std::cos(std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
        table_n = n;
    }
    return table;
}

std::vector<double> EvenFourier(std::span<const double> half, std::size_t count) {
    const std::size_t n = half.size() - 1;  // intervals over half a period
    const std::span<const double> cosine = PhaseCosines(n);
    std::vector<double> amplitudes(count, 0.0);
    for (std::size_t k = 0; k < count; ++k) {
        double sum = 0.0;
        for (std::size_t j = 0; j <= n; ++j) {
            const double weight = (j == 0 || j == n) ? 0.5 : 1.0;
            // Exact multiples of the angle step keep the cosine's argument small and exact.
            const std::size_t phase = (k * j) % (2 * n);
            sum += weight * half[j] * cosine[phase];
        }
        amplitudes[k] = (k == 0 ? 1.0 : 2.0) * sum / static_cast<double>(n);
    }
    return amplitudes;
}

}  // namespace harmcalc::design
