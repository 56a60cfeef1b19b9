#include "cli/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "calc/display_path.h"
#include "calc/push_pull.h"
#include "cli/text.h"
#include "common/captions.h"

namespace harmcalc::cli {

namespace {

constexpr std::size_t kSingleEndedValues = 5;
constexpr std::size_t kPushPullValues = 3;
constexpr std::array<std::string_view, kSingleEndedValues> kValueNames = {"IAMAX", "IA1", "IA0",
                                                                          "IA2", "IAMIN"};
constexpr std::string_view kStandardInputName = "<stdin>";

// The list row of a row field, -1 for an empty one, nullopt when it is no row of the list.
std::optional<std::int16_t> RowIndex(std::string_view field) {
    if (field.empty())
        return std::int16_t{-1};
    const auto row = std::find(kAsymmetryRows.begin(), kAsymmetryRows.end(), field);
    if (row == kAsymmetryRows.end())
        return std::nullopt;
    return static_cast<std::int16_t>(row - kAsymmetryRows.begin());
}

// The first value that is not strictly a number, named, or an empty text when all are.
std::string StrictError(std::span<const std::string_view> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!IsStrictNumber(values[i]))
            return std::string(kValueNames[i]) + " is not a number: " + Quoted(values[i]);
    }
    return {};
}

std::string_view KindWord(Kind kind) {
    return kind == Kind::SingleEnded ? "se" : "pp";
}

}  // namespace

CaseFields SplitLine(std::string_view line) {
    CaseFields fields;
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto next_field = [&] {
        const auto* tab =
            static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
        const char* const field_end = tab != nullptr ? tab : end;
        const std::string_view field(p, static_cast<std::size_t>(field_end - p));
        p = tab != nullptr ? tab + 1 : nullptr;
        return field;
    };
    fields.kind = next_field();
    while (p != nullptr) {
        const std::string_view field = next_field();
        if (fields.value_count < kMaxValues)
            fields.kept[fields.value_count] = field;
        ++fields.value_count;
    }
    return fields;
}

ParsedCase ParseCase(std::string_view kind, std::span<const std::string_view> values,
                     std::size_t value_count, bool strict) {
    ParsedCase parsed;
    if (kind == "se") {
        parsed.kind = Kind::SingleEnded;
        if (value_count != kSingleEndedValues) {
            parsed.error = "se takes 5 values, got " + std::to_string(value_count);
            return parsed;
        }
        if (strict && !(parsed.error = StrictError(values)).empty())
            return parsed;
        // Read in box order, all of them before any arithmetic.
        Ordinates o;
        o.Iamax = FieldValue(values[0]);
        o.Ia1 = FieldValue(values[1]);
        o.Ia0 = FieldValue(values[2]);
        o.Ia2 = FieldValue(values[3]);
        o.Iamin = FieldValue(values[4]);
        parsed.ordinates = o;
        return parsed;
    }
    if (kind == "pp") {
        parsed.kind = Kind::PushPull;
        if (value_count != kPushPullValues && value_count != kPushPullValues + 1) {
            parsed.error = "pp takes 3 values and an optional row, got " +
                           std::to_string(value_count) + " values";
            return parsed;
        }
        // The row is read before the boxes, as the window does.
        const std::string_view row_field =
            value_count > kPushPullValues ? values[kPushPullValues] : std::string_view{};
        const auto row = RowIndex(row_field);
        if (!row) {
            parsed.error = "row must be 1 to 10 or empty, got " + Quoted(row_field);
            return parsed;
        }
        if (strict && !(parsed.error = StrictError(values.first(kPushPullValues))).empty())
            return parsed;
        const double asymmetry = AsymmetryFromRow(*row);
        const double Iamax = FieldValue(values[0]);
        const double Ia1 = FieldValue(values[1]);
        const double Ia0 = FieldValue(values[2]);
        parsed.ordinates = PushPullOrdinates(Iamax, Ia1, Ia0, asymmetry);
        return parsed;
    }
    parsed.error = "unknown kind " + Quoted(kind) + " (expected se or pp)";
    return parsed;
}

std::string_view StatusWord(PassStatus status) {
    switch (status) {
        case PassStatus::Shown:
            return "shown";
        case PassStatus::Undefined:
            return "undefined";
        case PassStatus::OutOfRange:
            return "out-of-range";
    }
    return "error";
}

std::string_view StatusReason(PassStatus status) {
    switch (status) {
        case PassStatus::Undefined:
            return "coefficients undefined: the fundamental's amplitude is zero";
        case PassStatus::OutOfRange:
            return "coefficients undefined: values out of range";
        case PassStatus::Shown:
            break;
    }
    return {};
}

CaseWriter::CaseWriter(Output& out, std::string decimal_separator, bool json)
    : out_(out),
      separator_(std::move(decimal_separator)),
      json_(json),
      text_(kResultTextMaxLength + separator_.size(), '\0') {}

std::size_t CaseWriter::TextRoom() const {
    return kResultTextMaxLength + separator_.size();
}

PassStatus CaseWriter::WriteBatchCase(Kind kind, const Ordinates& ordinates) {
    const HarmonicResult result = AnalyzeOrdinates(ordinates);
    const PassStatus status = CheckPass(ordinates, result);
    if (json_) {
        WriteJson(kind, status, ordinates, result);
        return status;
    }
    if (status != PassStatus::Shown) {
        out_.Append(StatusWord(status));
        out_.Append("\n");
        return status;
    }
    // Straight into the output buffer: nothing is allocated for a line.
    const auto coefficients = ShownCoefficients(result);
    char* p = out_.Reserve(coefficients.size() * (TextRoom() + 1));
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        p = WriteDisplayCoefficient(coefficients[i], separator_, p);
        *p++ = i + 1 < coefficients.size() ? '\t' : '\n';
    }
    out_.Commit(p);
    return status;
}

PassStatus CaseWriter::WriteSingleCase(Kind kind, const Ordinates& ordinates) {
    if (json_)
        return WriteBatchCase(kind, ordinates);
    const PassOutcome outcome = RunPass(ordinates, separator_);
    if (outcome.status == PassStatus::Shown) {
        for (std::size_t i = 0; i < outcome.texts.size(); ++i) {
            out_.Append(kResultCaptions[i]);
            out_.Append("\t");
            out_.Append(outcome.texts[i]);
            out_.Append("\n");
        }
    }
    return outcome.status;
}

void CaseWriter::WriteBatchError(std::optional<Kind> kind, std::string_view message) {
    if (!json_) {
        out_.Append("error\n");
        return;
    }
    scratch_ = "{\"kind\":";
    if (kind) {
        AppendJsonString(scratch_, KindWord(*kind));
    } else {
        scratch_ += "null";
    }
    scratch_ += ",\"status\":\"error\",\"message\":";
    AppendJsonString(scratch_, message);
    scratch_ += "}\n";
    out_.Append(scratch_);
}

void CaseWriter::WriteJson(Kind kind, PassStatus status, const Ordinates& ordinates,
                           const HarmonicResult& result) {
    scratch_ = "{\"kind\":";
    AppendJsonString(scratch_, KindWord(kind));
    scratch_ += ",\"status\":";
    AppendJsonString(scratch_, StatusWord(status));
    if (status == PassStatus::Shown) {
        scratch_ += ",\"texts\":[";
        const auto coefficients = ShownCoefficients(result);
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            if (i > 0)
                scratch_ += ',';
            const char* const end =
                WriteDisplayCoefficient(coefficients[i], separator_, text_.data());
            AppendJsonString(scratch_, std::string_view(text_.data(), end));
        }
        scratch_ += ']';
    } else {
        scratch_ += ",\"message\":";
        AppendJsonString(scratch_, StatusReason(status));
        scratch_ += ",\"texts\":null";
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
        scratch_ += ",\"";
        scratch_ += name;
        scratch_ += "\":";
        AppendJsonNumber(scratch_, value);
    }
    scratch_ += "}\n";
    out_.Append(scratch_);
}

namespace {

// One input's lines through the writer; false when any line was malformed or reading failed.
bool RunInput(InputFile& input, std::string_view name, BatchOptions options, CaseWriter& writer,
              Output& out) {
    bool ok = true;
    LineReader reader(input);
    std::string message;
    std::uint64_t number = 0;
    while (const auto read = reader.Next()) {
        ++number;
        std::string_view line = *read;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Blank and comment lines keep the output in step with the input, line for line.
        if (line.empty() || line.front() == '#') {
            if (!options.json) {
                out.Append(*read);
                out.Append("\n");
            }
            continue;
        }
        const CaseFields fields = SplitLine(line);
        const ParsedCase parsed =
            ParseCase(fields.kind, fields.Values(), fields.value_count, options.strict);
        if (parsed.ordinates) {
            writer.WriteBatchCase(*parsed.kind, *parsed.ordinates);
        } else {
            writer.WriteBatchError(parsed.kind, parsed.error);
            message.assign(name);
            message += ':';
            message += std::to_string(number);
            message += ": ";
            message += parsed.error;
            Diagnose(message);
            ok = false;
        }
        if (out.Failed())
            return ok;
    }
    if (reader.Error() != 0) {
        Diagnose(std::string(name) + ": read error: " + Reason(reader.Error()));
        ok = false;
    }
    return ok;
}

}  // namespace

int RunBatch(std::span<const std::string_view> files, BatchOptions options,
             ClosedStandardDescriptors closed, Output& out, std::string decimal_separator) {
    CaseWriter writer(out, std::move(decimal_separator), options.json);
    constexpr std::string_view kStandardInputOperand = "-";
    const std::array<std::string_view, 1> standard_input_only = {kStandardInputOperand};
    if (files.empty())
        files = standard_input_only;

    int status = kExitOk;
    for (const std::string_view file : files) {
        const bool standard = file == kStandardInputOperand;
        std::string name(kStandardInputName);
        if (!standard) {
            name.clear();
            AppendEscaped(name, file);
        }
        InputFile input =
            standard ? InputFile::StandardInput(closed.input) : InputFile::Open(std::string(file));
        if (!input.IsOpen()) {
            Diagnose(name + ": " + Reason(input.Error()));
            status = kExitFailed;
            continue;
        }
        if (!RunInput(input, name, options, writer, out))
            status = kExitFailed;
        if (out.Failed())
            break;
    }
    return status;
}

}  // namespace harmcalc::cli
