#include "cli/stage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "calc/figure_text.h"
#include "calc/pass.h"
#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "cli/single.h"
#include "cli/text.h"
#include "common/captions.h"
#include "plot/stage_picture.h"

namespace harmcalc::cli {

void WriteDriveCurve(const StageAnalysis& analysis, bool push_pull, bool json, Output& out,
                     std::string_view decimal_separator) {
    const auto rows = DriveCurve(analysis, kDriveSteps, decimal_separator);
    JsonWriter writer(out);
    std::string line;
    if (!json) {
        if (push_pull)
            line = kPushPullDriveLimits;
        line +=
            "# below 100 % the ordinates are interpolated: the quartic through the typed ones\n"
            "# drive (%)";
        for (const std::string_view caption : kResultCaptions) {
            line += '\t';
            line += caption;
        }
        line += "\tΔI (mA)\n";
        out.Append(line);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DriveRow& row = rows[k];
        const std::size_t percent = (k + 1) * 100 / rows.size();
        if (json) {
            writer.WriteDriveRow(static_cast<double>(percent), row);
            continue;
        }
        line = std::to_string(percent);
        if (row.status == PassStatus::Shown) {
            for (const std::string& text : row.texts) {
                line += '\t';
                line += text;
            }
            line += '\t';
            line += TableNumberText(row.mean_shift, decimal_separator);
        } else {
            line += '\t';
            line += StatusWord(row.status);
        }
        line += '\n';
        out.Append(line);
    }
}

int RunStageForm(Kind kind, const StageCase& typed, const StageRequest& request, Output& out,
                 std::string_view decimal_separator) {
    const Ordinates ordinates = CaseOrdinates(typed);
    std::string room(PassTextRoom(decimal_separator.size()), '\0');
    const PassReport pass = WritePass(ordinates, decimal_separator, room.data());
    // The whole report only for a picture; the analysis alone otherwise. Both build on the pass.
    const StageReport report = [&] {
        if (request.plot)
            return ReportStage(typed, pass.result, pass.status, decimal_separator);
        StageReport analysis_only;
        analysis_only.analysis = AnalyzeStage(ordinates, pass.result, pass.status);
        return analysis_only;
    }();
    const StageAnalysis& analysis = report.analysis;
    if (analysis.status != PassStatus::Shown) {
        if (request.json)
            WriteCaseOutput(kind, ordinates, pass, analysis, true, out);
        Diagnose(StatusReason(analysis.status));
        return kExitFailed;
    }
    if (request.plot) {
        std::string svg;
        (void)plot::AppendStagePicture(svg, report);
        if (*request.plot == "-") {
            out.Append(svg);
            return kExitOk;
        }
        if (IsStandardOutput(*request.plot)) {
            // In step with the results that follow it there.
            out.Append(svg);
        } else if (const int error = WriteFileWhole(*request.plot, svg); error != 0) {
            // As a batch names its files: the whole name, escaped.
            std::string message;
            AppendTerminalEscaped(message, *request.plot);
            Diagnose({message, ": ", Reason(error)});
            return kExitFailed;
        }
    }
    if (request.drive) {
        WriteDriveCurve(analysis, kind == Kind::PushPull, request.json, out, decimal_separator);
    } else {
        WriteCaseOutput(kind, ordinates, pass, analysis, request.json, out);
    }
    return kExitOk;
}

}  // namespace harmcalc::cli
