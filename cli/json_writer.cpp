#include "cli/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "cli/text.h"
#include "common/utf8.h"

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

}  // namespace

void AppendStageJson(std::string& object, const StageAnalysis& s) {
    const bool shown = s.status == PassStatus::Shown;
    const auto number = [&](std::string_view name, std::optional<double> value) {
        AppendMember(object, name);
        if (shown && value) {
            AppendJsonNumber(object, *value);
        } else {
            object += "null";
        }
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

JsonWriter::JsonWriter(Output& out) : out_(&out) {
    // Room for any object at the start, so that writing one needs no memory later, when there
    // may be none: an error object's message is a few hundred bytes at most.
    object_.reserve(2048);
}

JsonWriter::JsonWriter(std::string& text) : text_(&text) {
    object_.reserve(2048);
}

void JsonWriter::Emit() {
    if (out_ != nullptr) {
        out_->Append(object_);
    } else {
        text_->append(object_);
    }
}

void JsonWriter::WriteCase(Kind kind, const Ordinates& ordinates, const PassReport& pass) {
    WriteCase(kind, ordinates, pass, AnalyzeStage(ordinates, pass.result, pass.status));
}

void JsonWriter::WriteCase(Kind kind, const Ordinates& ordinates, const PassReport& pass,
                           const StageAnalysis& analysis) {
    const PassStatus status = pass.status;
    const HarmonicResult& result = pass.result;
    object_ = "{\"kind\":";
    AppendJsonString(object_, KindWord(kind));
    object_ += ",\"status\":";
    AppendJsonString(object_, StatusWord(status));
    if (status == PassStatus::Shown) {
        object_ += ",\"texts\":[";
        for (std::size_t i = 0; i < pass.texts.size(); ++i) {
            if (i > 0)
                object_ += ',';
            AppendJsonString(object_, pass.texts[i]);
        }
        object_ += ']';
    } else {
        object_ += ",\"message\":";
        AppendJsonString(object_, StatusReason(status));
        object_ += ",\"texts\":null";
    }
    const std::array<std::pair<std::string_view, double>, 9> numbers = {{
        {"Harm2", result.Harm2},
        {"Harm3", result.Harm3},
        {"Harm4", result.Harm4},
        {"HarmTotal", result.HarmTotal},
        {"A1", result.A1},
        {"A2", result.A2},
        {"A3", result.A3},
        {"A4", result.A4},
        {"mean_shift", MeanCurrentShift(ordinates)},
    }};
    for (const auto& [name, value] : numbers) {
        AppendMember(object_, name);
        AppendJsonNumber(object_, value);
    }
    AppendStageJson(object_, analysis);
    object_ += "}\n";
    Emit();
}

void JsonWriter::WriteDriveRow(double percent, const DriveRow& row) {
    // A number like every other: with a fraction.
    object_ = "{\"drive_percent\":";
    AppendJsonNumber(object_, percent);
    object_ += ",\"interpolated\":";
    object_ += row.drive == 1.0 ? "false" : "true";
    object_ += ",\"status\":";
    AppendJsonString(object_, StatusWord(row.status));
    if (row.status == PassStatus::Shown) {
        object_ += ",\"texts\":[";
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            if (i > 0)
                object_ += ',';
            AppendJsonString(object_, row.texts[i]);
        }
        object_ += ']';
    } else {
        object_ += ",\"message\":";
        AppendJsonString(object_, StatusReason(row.status));
        object_ += ",\"texts\":null";
    }
    const std::array<std::pair<std::string_view, double>, 5> numbers = {{
        {"Harm2", row.result.Harm2},
        {"Harm3", row.result.Harm3},
        {"Harm4", row.result.Harm4},
        {"HarmTotal", row.result.HarmTotal},
        {"mean_shift", row.mean_shift},
    }};
    for (const auto& [name, value] : numbers) {
        AppendMember(object_, name);
        AppendJsonNumber(object_, value);
    }
    object_ += "}\n";
    Emit();
}

void JsonWriter::WriteError(std::optional<Kind> kind, std::string_view message) {
    object_ = "{\"kind\":";
    if (kind) {
        AppendJsonString(object_, KindWord(*kind));
    } else {
        object_ += "null";
    }
    object_ += ",\"status\":\"error\",\"message\":";
    AppendJsonString(object_, message);
    object_ += "}\n";
    Emit();
}

}  // namespace harmcalc::cli
