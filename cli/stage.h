#pragma once
// The companion's view of a stage beyond its four coefficients: the analysis's figures in JSON,
// the drive curve as a table or JSON Lines, and the picture written to a file or standard output.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/harmonics.h"
#include "calc/stage_analysis.h"
#include "cli/case.h"
#include "cli/io.h"
#include "plot/stage_picture.h"

namespace harmcalc::cli {

// The stage analysis's members of a case's JSON object, each after a comma: B1 to B4, level2_db
// to level4_db, phase2 to phase4, mean_current, mean_shift_percent, even_part, odd_part and
// harm2_to_harm3; null where a figure does not exist or the case has no analysis.
void AppendStageJson(std::string& object, const StageAnalysis& analysis);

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

// The case as typed, for the picture's caption: the operands after the kind, read as ParseCase
// reads them. Precondition: ParseCase accepted them.
[[nodiscard]] plot::StageCase TypedCase(Kind kind, std::span<const std::string_view> values);

struct StageRequest {
    bool json = false;
    bool drive = false;
    std::optional<std::string> plot;  // the picture's file, "-" for standard output
};

// The single form with --drive or --plot: a case without an analysis gets what the single form
// gives (its JSON object, the reason on standard error, status 1) and no picture; otherwise the
// picture, then the results or the drive curve. Returns the exit status.
[[nodiscard]] int RunStageForm(Kind kind, const Ordinates& ordinates,
                               std::span<const std::string_view> values,
                               const StageRequest& request, Output& out,
                               std::string_view decimal_separator);

}  // namespace harmcalc::cli
