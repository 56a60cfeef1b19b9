#include "calc/pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "calc/display_path.h"

namespace harmcalc {

PassStatus CheckPass(const Ordinates& o, const HarmonicResult& r) {
    // With finite ordinates the amplitudes can still overflow; an infinite or NaN ordinate never
    // leaves A1 at exactly zero, so testing A1 first cannot hide one.
    if (r.A1 == 0.0)
        return PassStatus::Undefined;
    const std::array<double, 9> must_be_finite = {o.Iamax, o.Ia1, o.Ia0, o.Ia2, o.Iamin,
                                                  r.A1,    r.A2,  r.A3,  r.A4};
    if (!std::all_of(must_be_finite.begin(), must_be_finite.end(),
                     [](double x) { return std::isfinite(x); })) {
        return PassStatus::OutOfRange;
    }
    // A square below the smallest normal double has lost digits or become zero, and the total
    // with it: 1e-162 0 0 0 0 would show a total of 0 beside a second harmonic of 75.
    const std::array<double, 4> amplitudes = {r.A1, r.A2, r.A3, r.A4};
    if (std::any_of(amplitudes.begin(), amplitudes.end(), [](double a) {
            return a != 0.0 && a * a < std::numeric_limits<double>::min();
        })) {
        return PassStatus::OutOfRange;
    }
    const auto coefficients = ShownCoefficients(r);
    if (!std::all_of(coefficients.begin(), coefficients.end(), IsShowable)) {
        return PassStatus::OutOfRange;
    }
    return PassStatus::Shown;
}

std::array<double, 4> ShownCoefficients(const HarmonicResult& r) {
    return {r.Harm2, r.Harm3, r.Harm4, r.HarmTotal};
}

PassStatus RunPass(const Ordinates& ordinates, std::string_view decimal_separator,
                   const std::function<void(std::size_t, const std::string&)>& show) {
    const HarmonicResult result = AnalyzeOrdinates(ordinates);
    const PassStatus status = CheckPass(ordinates, result);
    if (status != PassStatus::Shown)
        return status;
    const auto coefficients = ShownCoefficients(result);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        show(i, DisplayCoefficient(coefficients[i], decimal_separator));
    }
    return status;
}

PassOutcome RunPass(const Ordinates& ordinates, std::string_view decimal_separator) {
    PassOutcome outcome;
    outcome.status =
        RunPass(ordinates, decimal_separator,
                [&](std::size_t i, const std::string& text) { outcome.texts[i] = text; });
    return outcome;
}

}  // namespace harmcalc
