#include "cli/batch.h"

#include <algorithm>
#include <cstdint>

#include "calc/display_path.h"
#include "calc/pass.h"
#include "calc/push_pull.h"
#include "common/captions.h"

namespace harmcalc::cli {

namespace {

constexpr std::size_t kSingleEndedValues = 5;
constexpr std::size_t kPushPullValues = 3;

// The list row of a row field, -1 for an empty one, nullopt when it is no row of the list.
std::optional<std::int16_t> RowIndex(std::string_view field) {
    if (field.empty())
        return std::int16_t{-1};
    const auto row = std::find(kAsymmetryRows.begin(), kAsymmetryRows.end(), field);
    if (row == kAsymmetryRows.end())
        return std::nullopt;
    return static_cast<std::int16_t>(row - kAsymmetryRows.begin());
}

}  // namespace

ParsedCase ParseCase(std::string_view kind, std::span<const std::string_view> fields,
                     bool allow_missing_row) {
    ParsedCase parsed;
    if (kind == "se") {
        if (fields.size() != kSingleEndedValues) {
            parsed.error = "se takes 5 values, got " + std::to_string(fields.size());
            return parsed;
        }
        // Read in box order, all of them before any arithmetic.
        Ordinates o;
        o.Iamax = FieldValue(fields[0]);
        o.Ia1 = FieldValue(fields[1]);
        o.Ia0 = FieldValue(fields[2]);
        o.Ia2 = FieldValue(fields[3]);
        o.Iamin = FieldValue(fields[4]);
        parsed.ordinates = o;
        return parsed;
    }
    if (kind == "pp") {
        const bool row_given = fields.size() == kPushPullValues + 1;
        if (!row_given && !(allow_missing_row && fields.size() == kPushPullValues)) {
            parsed.error =
                "pp takes 3 values and a row, got " + std::to_string(fields.size()) + " fields";
            return parsed;
        }
        // The row is read before the boxes, as the window does.
        const auto row = RowIndex(row_given ? fields[kPushPullValues] : std::string_view{});
        if (!row) {
            parsed.error =
                "row must be 1 to 10 or empty, got '" + std::string(fields[kPushPullValues]) + "'";
            return parsed;
        }
        const double asymmetry = AsymmetryFromRow(*row);
        const double Iamax = FieldValue(fields[0]);
        const double Ia1 = FieldValue(fields[1]);
        const double Ia0 = FieldValue(fields[2]);
        parsed.ordinates = PushPullOrdinates(Iamax, Ia1, Ia0, asymmetry);
        return parsed;
    }
    parsed.error = "unknown kind '" + std::string(kind) + "' (expected se or pp)";
    return parsed;
}

std::string BatchLine(const Ordinates& ordinates, std::string_view separator) {
    const PassOutcome outcome = RunPass(ordinates, separator);
    switch (outcome.status) {
        case PassStatus::Undefined:
            return "undefined";
        case PassStatus::OutOfRange:
            return "out-of-range";
        case PassStatus::Shown:
            break;
    }
    std::string line = outcome.texts[0];
    for (std::size_t i = 1; i < outcome.texts.size(); ++i) {
        line += '\t';
        line += outcome.texts[i];
    }
    return line;
}

}  // namespace harmcalc::cli
