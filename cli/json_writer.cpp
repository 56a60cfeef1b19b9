#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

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
    // std::to_chars ignores the locale: the decimal mark is always a full stop.
    std::array<char, 32> digits{};
    const auto converted = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), converted.ptr);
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
    object_ += "}\n";
    out_.Append(object_);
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
    out_.Append(object_);
}

}  // namespace harmcalc::cli
