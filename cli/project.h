#pragma once
// A design's project file: the options of "harmcalc-cli design" as one small JSON object, so
// that a page and the companion can hand a design to each other.
//
//   {"valve": "12AX7", "supply": 300, "load": "100k", "bias": -1.5, "drive": 1,
//    "sweeps": ["load=20k:500k:25"]}
//
// Members, each optional, as the options of the same name (underscores for dashes): valve,
// koren (an array of five or six numbers), curves (a file name, relative to the project file's
// folder), max_dissipation, supply, load, transformer, winding, bias, cathode, drive, push_pull,
// mismatch, allow_grid_current, sweeps (an array of NAME=FROM:TO:POINTS), min_power. A value is
// a number or a string as the option takes it ("4k7"); a switch is true or false. Anything else
// is an error.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harmcalc::cli {

struct ProjectError {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string reason;
};

// The options the project stands for, in the order the command line takes them; folder is the
// project file's, for a relative curves file.
[[nodiscard]] std::variant<std::vector<std::string>, ProjectError> ProjectArguments(
    std::string_view text, const std::string& folder);

}  // namespace harmcalc::cli
