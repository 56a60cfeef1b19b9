#pragma once
// The companion's view of a stage beyond its four coefficients: the drive curve as a table or
// JSON Lines, and the picture written to a file or standard output.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/harmonics.h"
#include "calc/stage_analysis.h"
#include "cli/case.h"
#include "cli/io.h"

namespace harmcalc::cli {

// The drive curve's steps: every 10 % of the typed swing.
inline constexpr std::size_t kDriveSteps = 10;

// What the drive curve of a push-pull stage cannot show, the first line above its table.
inline constexpr std::string_view kPushPullDriveLimits =
    "# push-pull: no crossover distortion and no moving operating point are in this curve; "
    "near class B a real pair distorts far more at small drive\n";

// The drive curve of a case with an analysis: header comment lines (for push-pull its limits
// first) and one tab-separated line per drive (percent, the four results as shown, dI in mA),
// or one JSON object per drive.
void WriteDriveCurve(const StageAnalysis& analysis, bool push_pull, bool json, Output& out,
                     std::string_view decimal_separator);

struct StageRequest {
    bool json = false;
    bool drive = false;
    std::optional<std::string> plot;  // the picture's file, "-" for standard output
};

// The single form with --drive or --plot for a case as ParseCase read it: one pass and the stage
// report built on it. A case without an analysis gets what the single form gives (its JSON
// object, the reason on standard error, status 1) and no picture; otherwise the picture, then
// the results or the drive curve. Returns the exit status.
[[nodiscard]] int RunStageForm(Kind kind, const StageCase& typed, const StageRequest& request,
                               Output& out, std::string_view decimal_separator);

}  // namespace harmcalc::cli
