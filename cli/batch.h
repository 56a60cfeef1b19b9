#pragma once
// Reading the companion's cases: one case from arguments or a tab-separated line, checked for
// form only (the values themselves are read like a text box's text and never rejected).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/harmonics.h"

namespace harmcalc::cli {

struct ParsedCase {
    std::optional<Ordinates> ordinates;  // set when the case is well formed
    std::string error;                   // why it is not, otherwise
};

// kind is "se" (five values) or "pp" (three values and a row "1".."10", empty for none).
// For "pp" a missing row field counts as an empty one only when allow_missing_row is set.
[[nodiscard]] ParsedCase ParseCase(std::string_view kind, std::span<const std::string_view> fields,
                                   bool allow_missing_row);

// The four result texts of a case joined by tabs, or "undefined" / "out-of-range".
[[nodiscard]] std::string BatchLine(const Ordinates& ordinates, std::string_view separator);

}  // namespace harmcalc::cli
