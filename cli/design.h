#pragma once
// The companion's design subcommand: a valve (a library entry, a model or a file of curves), a
// stage and a drive on the command line, and the design, or a sweep of it, on standard output.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/io.h"

namespace harmcalc::cli {

// A value with an optional SI prefix and unit: 100k, 4.7k, 4k7, 2.2M, 300V, -1.5 V, 1k5Ω, 5 %.
// The unit, when given, must be one of units (e.g. {"V", "В"}); none when the text is no value.
[[nodiscard]] std::optional<double> ParseQuantity(std::string_view text,
                                                  std::span<const std::string_view> units);

// Runs "harmcalc-cli design ARGS..."; returns the exit status (0, 1 data, 2 usage).
[[nodiscard]] int RunDesign(std::span<const std::string_view> args, bool input_closed, Output& out);

// The help of the subcommand, as --help prints it.
[[nodiscard]] std::string_view DesignHelp();

}  // namespace harmcalc::cli
