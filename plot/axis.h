#pragma once
// Axes for the pictures: round ticks at 1, 2 or 5 times a power of ten, labelled from whole
// numbers so that a label is never a rounded binary fraction; long labels are counted from a
// round value or written in a unit of a power of ten, so that they stay short at any scale.

#include <string>
#include <string_view>
#include <vector>

#include "calc/figure_text.h"

namespace harmcalc::plot {

// Ticks at whole multiples of step = mantissa * 10^exponent (mantissa 1, 2 or 5), labelled from
// those integers, so that a label is never a rounded binary fraction.
struct Axis {
    double lo = 0.0;  // the axis ends, the first and the last tick
    double hi = 1.0;
    std::vector<double> ticks;
    std::vector<std::string> labels;
    std::string offset;    // "− 50" when labels are counted from a round value, else empty
    std::string exponent;  // "10⁻⁹" when labels are in that unit, else empty

    // Where a value stands between the ends, 0 at lo and 1 at hi.
    [[nodiscard]] double Fraction(double value) const;
};

// Ticks covering lo to hi in about the given number of intervals, the ends on ticks; a range of
// no width is widened around its value.
[[nodiscard]] Axis MakeAxis(double lo, double hi, double intervals, std::string_view separator);

// The title of an axis with its unit, e.g. "Ia (mA)", "Ia − 50 (10⁻⁹ mA)".
[[nodiscard]] std::string AxisTitle(std::string_view quantity, const Axis& axis,
                                    std::string_view unit);

// n as superscript digits, with a superscript minus.
[[nodiscard]] std::string Superscript(long long n);

// n * 10^shift as a plain decimal, -shift decimals when shift < 0, a typeset minus.
[[nodiscard]] std::string ScaledInteger(long long n, int shift, std::string_view separator);

}  // namespace harmcalc::plot
