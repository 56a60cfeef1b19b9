#include "cli/stage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "calc/display_path.h"
#include "calc/pass.h"
#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "cli/single.h"
#include "cli/text.h"
#include "common/captions.h"

namespace harmcalc::cli {

namespace {

std::string_view PhaseWord(RelativePhase phase) {
    return phase == RelativePhase::InPhase ? "in-phase" : "opposite";
}

void AppendMember(std::string& object, std::string_view name) {
    object += ",\"";
    object += name;
    object += "\":";
}

void AppendOptional(std::string& object, const std::optional<double>& value) {
    if (value) {
        AppendJsonNumber(object, *value);
    } else {
        object += "null";
    }
}

// dI for the table: seven significant digits as the results have at most, the user's separator.
std::string CurrentText(double value, std::string_view decimal_separator) {
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::general, 7)
                         .ptr;
    std::string text;
    for (const char* p = digits.data(); p != end; ++p) {
        if (*p == '.') {
            text += decimal_separator;
        } else {
            text += *p == 'e' ? 'E' : *p;
        }
    }
    return text == "-0" ? "0" : text;
}

}  // namespace

void AppendStageJson(std::string& object, const StageAnalysis& s) {
    const bool shown = s.status == PassStatus::Shown;
    const auto number = [&](std::string_view name, std::optional<double> value) {
        AppendMember(object, name);
        AppendOptional(object, shown ? value : std::nullopt);
    };
    static constexpr std::array<std::string_view, 4> kAmplitudes = {"B1", "B2", "B3", "B4"};
    for (std::size_t i = 0; i < kAmplitudes.size(); ++i)
        number(kAmplitudes[i], s.signed_amplitudes[i]);
    static constexpr std::array<std::string_view, 3> kLevels = {"level2_db", "level3_db",
                                                                "level4_db"};
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        number(kLevels[i], s.levels_db[i]);
    static constexpr std::array<std::string_view, 3> kPhases = {"phase2", "phase3", "phase4"};
    for (std::size_t i = 0; i < kPhases.size(); ++i) {
        AppendMember(object, kPhases[i]);
        if (shown && s.phases[i] != RelativePhase::None) {
            AppendJsonString(object, PhaseWord(s.phases[i]));
        } else {
            object += "null";
        }
    }
    number("mean_current", s.mean_current);
    number("mean_shift_percent", s.mean_shift_percent);
    number("even_part", s.even_part);
    number("odd_part", s.odd_part);
    number("harm2_to_harm3", s.second_to_third);
}

void WriteDriveCurve(const StageAnalysis& analysis, bool push_pull, bool json, Output& out,
                     std::string_view decimal_separator) {
    const auto rows = DriveCurve(analysis, kDriveSteps, decimal_separator);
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
            // A number like every other: with a fraction.
            line = "{\"drive_percent\":";
            AppendJsonNumber(line, static_cast<double>(percent));
            line += ",\"interpolated\":";
            line += row.drive == 1.0 ? "false" : "true";
            line += ",\"status\":";
            AppendJsonString(line, StatusWord(row.status));
            if (row.status == PassStatus::Shown) {
                line += ",\"texts\":[";
                for (std::size_t i = 0; i < row.texts.size(); ++i) {
                    if (i > 0)
                        line += ',';
                    AppendJsonString(line, row.texts[i]);
                }
                line += ']';
            } else {
                line += ",\"message\":";
                AppendJsonString(line, StatusReason(row.status));
                line += ",\"texts\":null";
            }
            const std::array<std::pair<std::string_view, double>, 5> numbers = {{
                {"Harm2", row.result.Harm2},
                {"Harm3", row.result.Harm3},
                {"Harm4", row.result.Harm4},
                {"HarmTotal", row.result.HarmTotal},
                {"mean_shift", row.mean_shift},
            }};
            for (const auto& [name, value] : numbers) {
                AppendMember(line, name);
                AppendJsonNumber(line, value);
            }
            line += "}\n";
        } else {
            line = std::to_string(percent);
            if (row.status == PassStatus::Shown) {
                for (const std::string& text : row.texts) {
                    line += '\t';
                    line += text;
                }
                line += '\t';
                line += CurrentText(row.mean_shift, decimal_separator);
            } else {
                line += '\t';
                line += StatusWord(row.status);
            }
            line += '\n';
        }
        out.Append(line);
    }
}

plot::StageCase TypedCase(Kind kind, std::span<const std::string_view> values) {
    plot::StageCase c;
    c.push_pull = kind == Kind::PushPull;
    const auto value = [&](std::size_t i) {
        return i < values.size() ? FieldValue(values[i]) : 0.0;
    };
    c.typed = {value(0), value(1), value(2), c.push_pull ? 0.0 : value(3),
               c.push_pull ? 0.0 : value(4)};
    if (c.push_pull && values.size() > 3) {
        const auto row = std::find(kAsymmetryRows.begin(), kAsymmetryRows.end(), values[3]);
        if (row != kAsymmetryRows.end())
            c.row = static_cast<std::int16_t>(row - kAsymmetryRows.begin());
    }
    return c;
}

int RunStageForm(Kind kind, const Ordinates& ordinates, std::span<const std::string_view> values,
                 const StageRequest& request, Output& out, std::string_view decimal_separator) {
    const StageAnalysis analysis = AnalyzeStage(ordinates);
    if (analysis.status != PassStatus::Shown) {
        if (request.json)
            (void)WriteSingleCase(kind, ordinates, true, out, decimal_separator);
        Diagnose(StatusReason(analysis.status));
        return kExitFailed;
    }
    if (request.plot) {
        std::string svg;
        (void)plot::AppendStagePicture(svg, TypedCase(kind, values), decimal_separator);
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
            AppendEscaped(message, *request.plot);
            Diagnose({message, ": ", Reason(error)});
            return kExitFailed;
        }
    }
    if (request.drive) {
        WriteDriveCurve(analysis, kind == Kind::PushPull, request.json, out, decimal_separator);
    } else {
        (void)WriteSingleCase(kind, ordinates, request.json, out, decimal_separator);
    }
    return kExitOk;
}

}  // namespace harmcalc::cli
