#pragma once
// The companion's JSON Lines: one object per case on a line of its own, its texts as shown and
// its numbers in a form that reads back to the same double.

#include <optional>
#include <string>
#include <string_view>

#include "calc/harmonics.h"
#include "calc/pass.h"
#include "calc/stage_analysis.h"
#include "cli/case.h"
#include "cli/io.h"
#include "common/json_text.h"

namespace harmcalc::cli {

using harmcalc::AppendJsonNumber;
using harmcalc::AppendJsonString;

// The stage analysis's members of a case's JSON object, each after a comma: B1 to B4, level2_db
// to level4_db, phase2 to phase4, mean_current, mean_shift_percent, even_part, odd_part and
// harm2_to_harm3; null where a figure does not exist or the case has no analysis.
void AppendStageJson(std::string& object, const StageAnalysis& analysis);

// Writes the objects of cases to the output, each built in memory that is kept for the next.
class JsonWriter {
  public:
    explicit JsonWriter(Output& out);
    // Objects appended to text instead: a batch's worker gathers a block's answers there.
    explicit JsonWriter(std::string& text);

    // A case that went through the pass: its kind, status, texts or the reason there are none,
    // the coefficients and amplitudes, the mean current's shift and the stage analysis's
    // figures, built on the pass.
    void WriteCase(Kind kind, const Ordinates& ordinates, const PassReport& pass);
    // The same with the stage analysis the caller has already built on the pass.
    void WriteCase(Kind kind, const Ordinates& ordinates, const PassReport& pass,
                   const StageAnalysis& analysis);
    // One drive of a drive curve: its percentage, whether it is interpolated, its status, texts
    // or the reason there are none, the coefficients and the mean current's shift.
    void WriteDriveRow(double percent, const DriveRow& row);
    // A malformed case: its kind when known, the status error and the message.
    void WriteError(std::optional<Kind> kind, std::string_view message);

  private:
    void Emit();

    Output* out_ = nullptr;
    std::string* text_ = nullptr;
    std::string object_;  // one object, kept to reuse its memory
};

}  // namespace harmcalc::cli
