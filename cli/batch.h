#pragma once
// The companion's batch: cases read a line at a time from files or standard input, each
// answered by a line of text or a JSON object, in the order of the lines.

#include <span>
#include <string>
#include <string_view>

#include "cli/io.h"
#include "common/std_descriptors.h"

namespace harmcalc::cli {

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
