#include "calc/pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace harmcalc {

PassStatus CheckPass(const Ordinates&, const HarmonicResult& r) {
    // Tested first: with A1 at zero no coefficient can be formed, whatever else overflows. The
    // quiescent ordinate does not enter A1, so an infinite one can stand beside a zero A1.
    if (r.A1 == 0.0)
        return PassStatus::Undefined;
    // Nearly every pass: amplitudes whose squares are normal doubles and coefficients far inside
    // the single-precision range pass every test below, so a comparison each is enough (a NaN
    // fails it and goes on to the tests).
    constexpr double kPlainAmplitudeLow = 1e-150;
    constexpr double kPlainAmplitudeHigh = 1e150;
    constexpr double kPlainCoefficient = 1e30;
    const std::array<double, 4> amplitudes = {r.A1, r.A2, r.A3, r.A4};
    const auto plain_amplitude = [](double a) {
        return a == 0.0 ||
               (std::fabs(a) > kPlainAmplitudeLow && std::fabs(a) < kPlainAmplitudeHigh);
    };
    const auto plain_coefficient = [](double c) { return std::fabs(c) < kPlainCoefficient; };
    const auto coefficients = ShownCoefficients(r);
    if (std::all_of(amplitudes.begin(), amplitudes.end(), plain_amplitude) &&
        std::all_of(coefficients.begin(), coefficients.end(), plain_coefficient)) {
        return PassStatus::Shown;
    }
    // Every ordinate enters some amplitude with a nonzero factor, so an ordinate that is not
    // finite leaves an amplitude that is not finite either: the amplitudes alone tell.
    for (const double a : amplitudes) {
        if (!std::isfinite(a))
            return PassStatus::OutOfRange;
    }
    // A square below the smallest normal double has lost digits or become zero, and the total
    // with it: 1e-162 0 0 0 0 would show a total of 0 beside a second harmonic of 75.
    for (const double a : amplitudes) {
        if (a != 0.0 && a * a < std::numeric_limits<double>::min())
            return PassStatus::OutOfRange;
    }
    for (const double coefficient : coefficients) {
        if (!IsShowable(coefficient))
            return PassStatus::OutOfRange;
    }
    return PassStatus::Shown;
}

std::array<double, kShownCoefficientCount> ShownCoefficients(const HarmonicResult& r) {
    return {r.Harm2, r.Harm3, r.Harm4, r.HarmTotal};
}

PassStatus RunPass(const Ordinates& ordinates, std::string_view decimal_separator,
                   const std::function<void(std::size_t, const std::string&)>& show) {
    std::string room(PassTextRoom(decimal_separator.size()), '\0');
    return WritePass(ordinates, decimal_separator, room.data(), '\t',
                     [&](std::size_t i, std::string_view text) { show(i, std::string(text)); })
        .status;
}

PassOutcome RunPass(const Ordinates& ordinates, std::string_view decimal_separator) {
    std::string room(PassTextRoom(decimal_separator.size()), '\0');
    const PassReport report = WritePass(ordinates, decimal_separator, room.data());
    PassOutcome outcome;
    outcome.status = report.status;
    for (std::size_t i = 0; i < report.texts.size(); ++i)
        outcome.texts[i] = report.texts[i];
    return outcome;
}

std::string_view StatusWord(PassStatus status) {
    switch (status) {
        case PassStatus::Shown:
            return "shown";
        case PassStatus::Undefined:
            return "undefined";
        case PassStatus::OutOfRange:
            return "out-of-range";
    }
    return "error";
}

}  // namespace harmcalc
