#pragma once
// The companion's cases: read from arguments or a tab-separated line, checked for form (and,
// when strict, for numbers that are numbers), run through the calculator's pass and written as
// text or as JSON.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/harmonics.h"
#include "calc/pass.h"
#include "cli/io.h"
#include "common/std_descriptors.h"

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
    std::string error;                   // why it is not, otherwise (echoed bytes quoted)
};

// se takes five values; pp three and a row "1".."10", an empty or missing row meaning none.
// values holds the first value fields, value_count all of them. With strict, each value must be
// one number and nothing else (IsStrictNumber); otherwise values read like a text box's text.
[[nodiscard]] ParsedCase ParseCase(std::string_view kind, std::span<const std::string_view> values,
                                   std::size_t value_count, bool strict);

// The words a status has in the companion's output.
[[nodiscard]] std::string_view StatusWord(PassStatus status);
// Why a pass with this status shows nothing, for standard error and JSON.
[[nodiscard]] std::string_view StatusReason(PassStatus status);

// Runs passes and writes their results to the output, as text or as JSON Lines.
class CaseWriter {
  public:
    CaseWriter(Output& out, std::string decimal_separator, bool json);

    // A batch line: the four texts joined by tabs, undefined or out-of-range; or its object.
    PassStatus WriteBatchCase(Kind kind, const Ordinates& ordinates);
    // The single form: each result under its caption; or the object.
    PassStatus WriteSingleCase(Kind kind, const Ordinates& ordinates);
    // A malformed batch line: error; or an object with its message.
    void WriteBatchError(std::optional<Kind> kind, std::string_view message);

  private:
    void WriteJson(Kind kind, PassStatus status, const Ordinates& ordinates,
                   const HarmonicResult& result);
    [[nodiscard]] std::size_t TextRoom() const;

    Output& out_;
    std::string separator_;
    bool json_;
    std::string scratch_;  // one JSON object, kept to reuse its memory
    std::string text_;     // room for one result text
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct BatchOptions {
    bool json = false;
    bool strict = false;
};

// Reads the named inputs in turn ("-" is standard input, none at all means standard input alone)
// and writes one line or object for each case; comment and empty lines are copied as they are
// (no object in JSON). Returns the exit status: 1 when a line is malformed, an input cannot be
// opened or read, or the output cannot be written; undefined and out-of-range lines leave it 0.
[[nodiscard]] int RunBatch(std::span<const std::string_view> files, BatchOptions options,
                           ClosedStandardDescriptors closed, Output& out,
                           std::string decimal_separator);

}  // namespace harmcalc::cli
