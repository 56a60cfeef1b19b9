#pragma once
// The user's regional settings as the windows read them: with QLocale where Qt runs the
// windows (the companion reads the C library's through common/regional.h, without Qt).

#include <string>

namespace harmcalc {

// The decimal separator of the user's regional settings, shown as set: QLocale's system locale
// (from LC_ALL, LC_NUMERIC or LANG) outside Windows, the Region settings on Windows.
[[nodiscard]] std::string WindowDecimalSeparator();

}  // namespace harmcalc
