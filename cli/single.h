#pragma once
// The single form: one case from the command line, its results each under its caption, or one
// JSON object.

#include <string_view>

#include "calc/harmonics.h"
#include "calc/pass.h"
#include "cli/case.h"
#include "cli/io.h"

namespace harmcalc::cli {

// Runs the pass of a well-formed case and writes what it shows; nothing in text when the status
// is not Shown, which the caller reports.
PassStatus WriteSingleCase(Kind kind, const Ordinates& ordinates, bool json, Output& out,
                           std::string_view decimal_separator);

}  // namespace harmcalc::cli
