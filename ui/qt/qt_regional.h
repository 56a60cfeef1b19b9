#pragma once
// The user's regional settings as Qt reads them, apart from the windows: the separator tests
// compare it with the companion's reading (common/regional.h, without Qt).

#include <string>

namespace harmcalc::ui::qt {

// The decimal separator of the user's regional settings, shown as set: QLocale's system locale
// (from LC_ALL, LC_NUMERIC or LANG).
[[nodiscard]] std::string WindowDecimalSeparator();

}  // namespace harmcalc::ui::qt
