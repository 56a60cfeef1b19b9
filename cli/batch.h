#pragma once
// The companion's batch: cases read a line at a time from files or standard input, each
// answered by a line of text or a JSON object, in the order of the lines.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/io.h"
#include "common/std_descriptors.h"

namespace harmcalc::cli {

struct BatchOptions {
    bool json = false;
    bool strict = false;
    // Threads that answer the lines: 0 lets the batch choose (one a core for a file or a pipe
    // already holding input, one for an input that may wait); 1 answers a line at a time.
    unsigned jobs = 0;
    // Each case's drive table (or its drive objects) instead of its answer line.
    bool drive = false;
    // A folder for each case's picture, named by the case's line number: FOLDER/LINE.svg.
    std::optional<std::string> plot_folder;
};

// Reads the named inputs in turn ("-" is standard input, none at all means standard input alone)
// and writes one line or object for each case; comment and empty lines are copied as they are
// (no object in JSON). Returns the exit status: 1 when a line is malformed, an input cannot be
// opened or read, or the output cannot be written; undefined and out-of-range lines leave it 0.
// On several threads the output, the diagnostics and the status are the same byte for byte.
// With drive or plot_folder the lines are answered one at a time, as the single form's stage
// view answers a case; a picture that cannot be written makes the status 1.
[[nodiscard]] int RunBatch(std::span<const std::string_view> files, BatchOptions options,
                           ClosedStandardDescriptors closed, Output& out,
                           std::string decimal_separator);

}  // namespace harmcalc::cli
