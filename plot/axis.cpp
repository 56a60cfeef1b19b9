#include "plot/axis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace harmcalc::plot {

double Axis::Fraction(double value) const {
    // Halves first: the ends may be near the double range.
    const double span = hi / 2 - lo / 2;
    return span > 0 ? (value / 2 - lo / 2) / span : 0.5;
}

std::string Superscript(long long n) {
    static constexpr std::array<std::string_view, 10> kDigits = {
        "\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",     "\xE2\x81\xB4",
        "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
    std::string text;
    if (n < 0)
        text += "\xE2\x81\xBB";  // superscript minus
    const std::string digits = std::to_string(n < 0 ? -n : n);
    for (const char c : digits)
        text += kDigits[static_cast<std::size_t>(c - '0')];
    return text;
}

std::string ScaledInteger(long long n, int shift, std::string_view separator) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (n == 0 && shift > 0)
        return digits;
    if (shift >= 0) {
        digits.append(static_cast<std::size_t>(shift), '0');
    } else {
        const auto decimals = static_cast<std::size_t>(-shift);
        if (digits.size() <= decimals)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, separator);
    }
    return n < 0 ? std::string(kMinus) + digits : digits;
}

std::string AxisTitle(std::string_view quantity, const Axis& axis, std::string_view unit) {
    std::string title(quantity);
    if (!axis.offset.empty())
        title += " " + axis.offset;
    title += " (";
    if (!axis.exponent.empty()) {
        title += axis.exponent;
        if (!unit.empty())
            title += " ";
    }
    title += unit;
    title += ")";
    return title;
}

namespace {

// 10^exponent from products and a quotient of exact operations, the same double on every system
// (std::pow may differ in its last bit, and a tick with it).
double PowerOfTen(int exponent) {
    double power = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i)
        power *= 10.0;
    return exponent < 0 ? 1.0 / power : power;
}

}  // namespace

Axis MakeAxis(double lo, double hi, double intervals, std::string_view separator) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0;
        hi = 1.0;
    }
    intervals = std::clamp(intervals, 1.0, 20.0);
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi) {
        const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    // Below a part in 10^12 of the values the trace is flat at any size it can be drawn.
    double mid = lo / 2 + hi / 2;
    double half = hi / 2 - lo / 2;
    if (half < std::fabs(mid) * 1e-12) {
        half = std::fabs(mid) * 1e-12;
        lo = mid - half;
        hi = mid + half;
    }
    const double raw = half / (intervals / 2);
    // The logarithm only guesses; exact comparisons decide, so that every system picks the same.
    int exponent = static_cast<int>(std::floor(std::log10(raw)));
    while (exponent > -400 && PowerOfTen(exponent) > raw)
        --exponent;
    while (exponent < 400 && PowerOfTen(exponent + 1) <= raw)
        ++exponent;
    double base = PowerOfTen(exponent);
    const double fraction = raw / base;
    long long mantissa = fraction <= 1.0 ? 1 : fraction <= 2.0 ? 2 : fraction <= 5.0 ? 5 : 10;
    if (mantissa == 10) {
        mantissa = 1;
        ++exponent;
        base = PowerOfTen(exponent);
    }
    const double step = static_cast<double>(mantissa) * base;
    const auto first = static_cast<long long>(std::floor(lo / step));
    const auto last = std::max(first + 1, static_cast<long long>(std::ceil(hi / step)));

    Axis axis;
    // Tick n is n * mantissa units of 10^exponent.
    long long offset_units = 0;
    const long long first_units = first * mantissa;
    const long long last_units = last * mantissa;
    if (std::max(std::llabs(first_units), std::llabs(last_units)) >= 100000) {
        // Counted from the roundest value on the axis.
        for (long long q = 1000000000000000000LL; q >= 1; q /= 10) {
            // The first multiple of q on the axis, if there is one.
            long long c = first_units / q * q;
            if (c < first_units)
                c += q;
            if (c <= last_units) {
                offset_units = c;
                break;
            }
        }
        const bool negative = offset_units < 0;
        long long digits = std::llabs(offset_units);
        int shift = exponent;
        while (digits != 0 && digits % 10 == 0) {
            digits /= 10;
            ++shift;
        }
        std::string value = ScaledInteger(digits, shift, separator);
        if (value.size() > 12) {
            // A long round value as its leading digits times a power of ten.
            const auto count = static_cast<int>(std::to_string(digits).size());
            value = ScaledInteger(digits, 1 - count, separator) + "\u00B710" +
                    Superscript(shift + count - 1);
        }
        axis.offset = std::string(negative ? "+ " : std::string(kMinus) + " ") + value;
    }
    // Labels of at most three integer digits in a unit of 10^(3k) when plain ones would be long.
    const long long widest =
        std::max(std::llabs(first_units - offset_units), std::llabs(last_units - offset_units));
    const int widest_order = exponent + static_cast<int>(std::to_string(widest).size()) - 1;
    int display = 0;
    if (widest_order >= 6 || exponent < -3) {
        display = widest_order >= 0 ? widest_order / 3 * 3 : -((2 - widest_order) / 3 * 3);
        if (display != 0)
            axis.exponent = "10" + Superscript(display);
    }
    for (long long n = first; n <= last; ++n) {
        axis.ticks.push_back(static_cast<double>(n) * step);
        axis.labels.push_back(
            ScaledInteger(n * mantissa - offset_units, exponent - display, separator));
    }
    axis.lo = axis.ticks.front();
    axis.hi = axis.ticks.back();
    return axis;
}

}  // namespace harmcalc::plot
