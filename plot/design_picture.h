#pragma once
// The designer's pictures, one SVG each: the valve's characteristics with the load line and the
// five ordinates, the drawing the engineer makes by hand; and a sweep's coefficients and power
// against the swept quantity. They lay out a finished design and call nothing back.
//
// Elements a reader's tool may look for carry ids and values: each ordinate's marker
// (id="ordinate-Iamax" ... with data-ua and data-ia), the quiescent point (id="quiescent"), the
// least-Кг point of a sweep (id="least", data-x), and every tick line its value (class
// "tick-x", "tick-y", "tick-y2" with data-value), so that a test can map the axes back.

#include <string>
#include <string_view>

#include "design/stage_design.h"
#include "design/sweep.h"

namespace harmcalc::plot {

// Appends the characteristics of a valid design; the title names the valve. Numbers carry the
// given decimal separator.
void AppendCharacteristicsPicture(std::string& out, const design::StageDesign& d,
                                  std::string_view valve, std::string_view decimal_separator);

// Appends the picture of a one-quantity sweep; quantity and unit ("Ом" or "В") name the axis,
// ohms of ten thousand and more drawn in kilohms.
void AppendSweepPicture(std::string& out, const design::SweepResult& sweep,
                        std::string_view quantity, std::string_view unit, std::string_view valve,
                        std::string_view decimal_separator);

}  // namespace harmcalc::plot
