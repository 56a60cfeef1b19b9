#pragma once
// The user's regional settings, as the system keeps them, without Qt: the command-line companion
// and the Win32 windows read them here; the Qt windows read theirs through QLocale.

#include <string>
#include <string_view>

namespace harmcalc {

// The decimal separator of the user's regional settings, as set: the C library's numeric
// locale (LC_ALL, LC_NUMERIC or LANG, a locale the system has) on Linux, the Region settings on
// Windows; a full stop when there is none. In UTF-8. Outside Windows it sets the process's
// numeric locale for the moment of the reading and puts it back, as setlocale() allows: call it
// while no other thread runs.
[[nodiscard]] std::string SystemDecimalSeparator();

// The separator itself when a result written with it still reads as one number in one column:
// exactly one character (one Unicode code point in well-formed UTF-8, of one to four bytes)
// that is not a control (a tab or a line end among them), a blank or an invisible mark, a digit,
// a sign or an exponent letter. Anything else gives a full stop.
[[nodiscard]] std::string_view ColumnSafeSeparator(std::string_view separator);

// The separator the companion writes its results with: the system's, or a full stop where that
// would break the columns. Numbers are always read with the full stop.
[[nodiscard]] std::string ColumnDecimalSeparator();

}  // namespace harmcalc
