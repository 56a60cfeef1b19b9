#pragma once
// The reference for the verification: the field reader (std::from_chars after a scan of the
// text) and the display path (every step of the rounding in single precision, the text checked
// by a division) as the program had them before their fast paths.

#include <string_view>

namespace harmcalc::reference {

[[nodiscard]] double FieldValue(std::string_view text);
[[nodiscard]] bool RoundsSafely(float value);
void RoundToHundredths(float& value);
char* WriteResultText(float value, std::string_view decimal_separator, char* out);

}  // namespace harmcalc::reference
