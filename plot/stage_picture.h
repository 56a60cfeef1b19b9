#pragma once
// The picture of a stage, one SVG with three panels: one period of the anode current with the
// five ordinates, the harmonics in decibels, and the coefficients against the drive. It lays out
// the stage's finished report (ReportStage) and computes nothing of its own: no toolkit, no
// files; the caller writes the text where it likes.

#include <string>

#include "calc/pass.h"
#include "calc/stage_analysis.h"

namespace harmcalc::plot {

// Appends the picture of the report to out and returns Shown; for a case the windows cannot show
// (Undefined, OutOfRange) appends nothing and returns that status.
PassStatus AppendStagePicture(std::string& out, const StageReport& report);

}  // namespace harmcalc::plot
