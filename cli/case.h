#pragma once
// The companion's cases: a kind and its values, read from arguments or a tab-separated line and
// checked for form (and, when strict, for numbers that are numbers), and the words their
// outcomes have in the output.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/harmonics.h"
#include "calc/pass.h"
#include "calc/stage_analysis.h"

namespace harmcalc::cli {

enum class Kind { SingleEnded, PushPull };

// The most values a case takes (se: five); a line's further fields are only counted.
inline constexpr std::size_t kMaxValues = 5;

// A batch line cut at its tabs: the kind, the first values and the count of all of them.
struct CaseFields {
    std::string_view kind;
    std::array<std::string_view, kMaxValues> kept{};
    std::size_t value_count = 0;

    [[nodiscard]] std::span<const std::string_view> Values() const {
        return std::span(kept).first(std::min(value_count, kMaxValues));
    }
};

// Cuts a line (without its line feed, a trailing carriage return already dropped) at every tab,
// keeping no more fields than a case takes, so that memory does not grow with the field count.
[[nodiscard]] CaseFields SplitLine(std::string_view line);

struct ParsedCase {
    std::optional<Kind> kind;            // set when the kind is se or pp
    std::optional<Ordinates> ordinates;  // set when the case is well formed
    StageCase typed;                     // the case as typed, when well formed: its ordinates
                                         // are CaseOrdinates(typed)
    std::string error;                   // why it is not, otherwise (echoed bytes quoted)
};

// se takes five values; pp three and a row "1".."10", an empty or missing row meaning none.
// values holds the first value fields, value_count all of them. With strict, each value must be
// one number and nothing else (IsStrictNumber); otherwise values read like a text box's text.
[[nodiscard]] ParsedCase ParseCase(std::string_view kind, std::span<const std::string_view> values,
                                   std::size_t value_count, bool strict);

// A line in the form nearly every batch line has, cut and read in one pass: se and five short
// decimals (ReadShortDecimal), or pp and three with a row or none. What it returns is what
// SplitLine and ParseCase make of the line, strict or not; nullopt for any other line, which they
// then read.
[[nodiscard]] std::optional<StageCase> ReadPlainCase(std::string_view line);

// The kind a word names, if it names one.
[[nodiscard]] std::optional<Kind> KindOf(std::string_view word);
// The word a kind has in the input and in JSON: se or pp.
[[nodiscard]] std::string_view KindWord(Kind kind);
using harmcalc::StatusWord;
// Why a pass with this status shows nothing, for standard error and JSON.
[[nodiscard]] std::string_view StatusReason(PassStatus status);

}  // namespace harmcalc::cli
