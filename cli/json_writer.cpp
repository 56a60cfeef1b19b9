#include "cli/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "cli/stage.h"
#include "cli/text.h"

namespace harmcalc::cli {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (lead == '"' || lead == '\\') {
            out += '\\';
            out += static_cast<char>(lead);
        } else if (lead < 0x20 || lead == 0x7F) {
            out += "\\u00";
            out += kHexDigits[lead >> 4];
            out += kHexDigits[lead & 0x0F];
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // std::to_chars ignores the locale: the decimal mark is always a full stop. Its shortest
    // digits, placed so that every reader takes a float: plain with a fraction where that is
    // short and exact ("130.0"), with an exponent beyond ("2.6666666666666665e21", which plain
    // would write as the misleading integer 2666666666666666500000).
    std::array<char, 32> digits{};
    char* const first = digits.data();
    char* const last = first + digits.size();
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        char* const end = std::to_chars(first, last, value, std::chars_format::fixed).ptr;
        out.append(first, end);
        if (std::find(first, end, '.') == end)
            out += ".0";
        return;
    }
    char* const end = std::to_chars(first, last, value, std::chars_format::scientific).ptr;
    // The exponent without a plus sign or leading zeros: e21, e-7.
    char* exponent = std::find(first, end, 'e') + 1;
    out.append(first, exponent);
    if (*exponent == '-')
        out += *exponent;
    if (*exponent == '-' || *exponent == '+')
        ++exponent;
    while (exponent + 1 < end && *exponent == '0')
        ++exponent;
    out.append(exponent, end);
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
        object_ += ",\"";
        object_ += name;
        object_ += "\":";
        AppendJsonNumber(object_, value);
    }
    AppendStageJson(object_, AnalyzeStage(ordinates));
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
