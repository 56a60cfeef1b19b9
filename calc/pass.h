#pragma once
// One calculation pass after the inputs are read: tell a pass whose coefficients can be shown
// from one that cannot, then take each coefficient along the display path in order.
//
//   texts -> FieldValue -> Ordinates -> AnalyzeOrdinates -> CheckPass -> DisplayCoefficient x 4

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "calc/harmonics.h"

namespace harmcalc {

enum class PassStatus {
    Shown,       // four finite coefficients that the display path can take
    Undefined,   // A1 is zero: no coefficient can be formed
    OutOfRange,  // an ordinate or intermediate is not finite, a nonzero amplitude's square is
                 // below the smallest normal double, or a coefficient cannot be shown
};

// Judged before anything is shown, so that no coefficient outside the single-precision range is
// ever converted to it.
[[nodiscard]] PassStatus CheckPass(const Ordinates& ordinates, const HarmonicResult& result);

// The coefficients in the order they are shown: Harm2, Harm3, Harm4, HarmTotal.
[[nodiscard]] std::array<double, 4> ShownCoefficients(const HarmonicResult& result);

// Analyses the ordinates and, when they can be shown, runs the whole display path for each
// coefficient in order, handing its text to show(index, text) before the next one starts.
// Nothing is shown unless the status is Shown.
PassStatus RunPass(const Ordinates& ordinates, std::string_view decimal_separator,
                   const std::function<void(std::size_t, const std::string&)>& show);

struct PassOutcome {
    PassStatus status = PassStatus::Undefined;
    std::array<std::string, 4> texts;  // the four result texts; empty unless Shown
};

// The same, collecting the four texts. The decimal separator comes from the caller's regional
// settings.
[[nodiscard]] PassOutcome RunPass(const Ordinates& ordinates, std::string_view decimal_separator);

}  // namespace harmcalc
