#pragma once
// The first step of a pass: a typed text becomes a double. The windows read their boxes with
// FieldValue; the companion reads its fields the same way, and with --strict checks them first.

#include <string_view>

namespace harmcalc {

// Reads the number at the start of a typed text, ignoring the user's regional settings: spaces,
// tabs and line feeds are skipped anywhere; an optional sign, digits with at most one full stop,
// an optional exponent (E or e, optional sign, digits). Reading stops at the first character
// that cannot continue the number; a text without a number reads as 0. Never fails.
[[nodiscard]] double FieldValue(std::string_view text);

// True when the text is blanks, one number in FieldValue's grammar with at least one digit and
// no blank inside, and blanks: "12mA", "2,5", "5O", "1 2", "- 5" and "" are not. For the
// companion's strict reading, which catches typos that a text box reads silently.
[[nodiscard]] bool IsStrictNumber(std::string_view text);

}  // namespace harmcalc
