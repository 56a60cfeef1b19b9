#pragma once
// The single form: one case from the command line, its results each under its caption, or one
// JSON object.

#include <string_view>

#include "calc/harmonics.h"
#include "calc/pass.h"
#include "calc/stage_analysis.h"
#include "cli/case.h"
#include "cli/io.h"

namespace harmcalc::cli {

// Runs the pass of a well-formed case and writes what it shows; nothing in text when the status
// is not Shown, which the caller reports.
PassStatus WriteSingleCase(Kind kind, const Ordinates& ordinates, bool json, Output& out,
                           std::string_view decimal_separator);

// What the single form writes for a pass that has already run, with the stage analysis built on
// it (the JSON object carries its figures; the text form needs only the pass).
void WriteCaseOutput(Kind kind, const Ordinates& ordinates, const PassReport& pass,
                     const StageAnalysis& analysis, bool json, Output& out);

}  // namespace harmcalc::cli
