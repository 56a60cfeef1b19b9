#pragma once
// One calculation pass after the inputs are read: tell a pass whose coefficients can be shown
// from one that cannot, then take each coefficient along the display path in order.
//
//   texts -> FieldValue -> Ordinates -> AnalyzeOrdinates -> CheckPass -> display path x 4
//
// WritePass is that pass, written once for the windows, the companion's single form and its
// batch. The caller owns the room for the texts and keeps it between passes:
//
//   std::string room(PassTextRoom(separator.size()), '\0');  // once, or a buffer of its own
//   const PassReport pass = WritePass(ordinates, separator, room.data());
//   if (pass.status == PassStatus::Shown) {
//       // pass.texts[0..3] are Harm2, Harm3, Harm4 and HarmTotal, each followed in the room by
//       // the delimiter (a tab unless asked otherwise): a batch line is the room up to pass.end
//       // with its last delimiter turned into a line feed.
//   }
//   // pass.result holds the analysis whatever the status, for reports of the numbers behind.
//
// Nothing is allocated; the views stay valid until the room is written again.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "calc/display_path.h"
#include "calc/harmonics.h"

namespace harmcalc {

enum class PassStatus {
    Shown,       // four finite coefficients that the display path can take
    Undefined,   // A1 is zero: no coefficient can be formed
    OutOfRange,  // an ordinate or intermediate is not finite, a nonzero amplitude's square is
                 // below the smallest normal double, or a coefficient cannot be shown
};

// Judged before anything is shown, so that no coefficient outside the single-precision range is
// ever converted to it.
[[nodiscard]] PassStatus CheckPass(const Ordinates& ordinates, const HarmonicResult& result);

// The word a status has in the companion's output and the page's figures: shown, undefined or
// out-of-range.
[[nodiscard]] std::string_view StatusWord(PassStatus status);

inline constexpr std::size_t kShownCoefficientCount = 4;

// The coefficients in the order they are shown: Harm2, Harm3, Harm4, HarmTotal.
[[nodiscard]] std::array<double, kShownCoefficientCount> ShownCoefficients(
    const HarmonicResult& result);

// The room WritePass needs for a decimal separator of this many bytes: the four longest texts,
// each with its delimiter.
[[nodiscard]] constexpr std::size_t PassTextRoom(std::size_t separator_size) {
    return kShownCoefficientCount * (kResultTextMaxLength + separator_size + 1);
}

struct PassReport {
    PassStatus status = PassStatus::Undefined;
    HarmonicResult result;  // the analysis, whatever the status
    // The four result texts in the caller's room, without their delimiters; empty unless Shown.
    std::array<std::string_view, kShownCoefficientCount> texts;
    char* end = nullptr;  // past the last delimiter written; the room's start unless Shown
};

// Analyses the ordinates, judges the pass and, when it can be shown, runs the display path for
// each coefficient in order through shown, writing its text and then the delimiter to out, which
// has PassTextRoom(decimal_separator.size()) bytes, and handing the text to show(index, text)
// before the next coefficient enters shown: a window sets each caption there, so that one
// display path ends with its caption before the next begins. Nothing is written or shown unless
// the status is Shown. After a shown pass, shown holds the rounded HarmTotal.
template <typename Show>
PassReport WritePass(const Ordinates& ordinates, std::string_view decimal_separator, char* out,
                     char delimiter, Show&& show, float& shown) {
    // Built whole rather than cleared and then filled, and returned as the one object it is: a
    // batch runs this on every line, and clearing or copying the report cost more than the
    // analysis.
    PassReport report{PassStatus::Undefined, AnalyzeOrdinates(ordinates), {}, out};
    report.status = CheckPass(ordinates, report.result);
    if (report.status != PassStatus::Shown)
        return report;
    const auto coefficients = ShownCoefficients(report.result);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        char* const text = report.end;
        char* const text_end =
            WriteDisplayCoefficient(coefficients[i], decimal_separator, text, shown);
        report.texts[i] = std::string_view(text, static_cast<std::size_t>(text_end - text));
        *text_end = delimiter;
        report.end = text_end + 1;
        show(i, report.texts[i]);
    }
    return report;
}

// The windows' pass: through the one ShownValue, which both windows share.
template <typename Show>
PassReport WritePass(const Ordinates& ordinates, std::string_view decimal_separator, char* out,
                     char delimiter, Show&& show) {
    return WritePass(ordinates, decimal_separator, out, delimiter, std::forward<Show>(show),
                     ShownValue);
}

// The companion's pass, for callers that take the four texts afterwards: its shown value is its
// own, so that passes may run on several threads at once. ShownValue is left as it was. The
// analysis, the checks and the four display paths are compiled into it as one piece: the calls
// between them cost a tenth of a pass.
[[gnu::flatten]] inline PassReport WritePass(const Ordinates& ordinates,
                                             std::string_view decimal_separator, char* out,
                                             char delimiter = '\t') {
    float shown = 0.0F;
    return WritePass(
        ordinates, decimal_separator, out, delimiter, [](std::size_t, std::string_view) {}, shown);
}

// Older forms of the same pass, kept for the tests and tools written against them. The texts
// are handed to show(index, text) in turn, each as soon as its display path ends.
PassStatus RunPass(const Ordinates& ordinates, std::string_view decimal_separator,
                   const std::function<void(std::size_t, const std::string&)>& show);

struct PassOutcome {
    PassStatus status = PassStatus::Undefined;
    std::array<std::string, kShownCoefficientCount> texts;  // empty unless Shown
};

[[nodiscard]] PassOutcome RunPass(const Ordinates& ordinates, std::string_view decimal_separator);

}  // namespace harmcalc
