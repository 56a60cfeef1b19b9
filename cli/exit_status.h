#pragma once
// The companion's exit statuses, as --help and the README list them.

namespace harmcalc::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace harmcalc::cli
