#pragma once
// The user's regional settings, as the windows and the command-line companion both read them.

#include <string>

namespace harmcalc {

// The decimal separator of the user's regional settings: LC_ALL, LC_NUMERIC or LANG on Linux,
// the Region settings on Windows. Results are written with it; numbers are always read with
// the full stop.
[[nodiscard]] std::string DecimalSeparator();

}  // namespace harmcalc
