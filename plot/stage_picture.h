#pragma once
// The picture of a stage, one SVG with three panels: one period of the anode current with the
// five ordinates, the harmonics in decibels, and the coefficients against the drive. Plain C++
// on the arithmetic core: no toolkit, no files; the caller writes the text where it likes.

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/harmonics.h"
#include "calc/pass.h"

namespace harmcalc::plot {

// A case as the user typed it, for the caption: se the five ordinates, pp one arm's three and
// the asymmetry list's row (-1 for none).
struct StageCase {
    bool push_pull = false;
    Ordinates typed;  // pp: Iamax, Ia1 and Ia0 of one arm; Ia2 and Iamin unused
    std::int16_t row = -1;
};

// The ordinates the case is analysed on: the typed five, or the push-pull ones built from the
// arm's three.
[[nodiscard]] Ordinates CaseOrdinates(const StageCase& stage_case);

// Appends the picture of the case to out and returns Shown; for a case the windows cannot show
// (Undefined, OutOfRange) appends nothing and returns the pass's status. Numbers are written
// with the given decimal separator.
PassStatus AppendStagePicture(std::string& out, const StageCase& stage_case,
                              std::string_view decimal_separator);

}  // namespace harmcalc::plot
