#pragma once
// A design as JSON members, the same for the companion's --json and the page's figures.

#include <string>

#include "design/stage_design.h"

namespace harmcalc::design {

// Appends the members of a design's object, without its braces: its status ("refused" with the
// message, or the pass's word), the quiescent point, the five ordinates with their grid and anode
// voltages, the texts, the coefficients, the stage's figures, the direct analysis, the push-pull
// arm and the warnings.
void AppendDesignMembers(std::string& object, const StageDesign& design);

}  // namespace harmcalc::design
