#pragma once
// Numbers as the pictures, the page's figures and the companion's tables write them: one place
// for each rule, so that two views of one figure never disagree. Every text takes the caller's
// decimal separator; the typeset forms write U+2212 for a minus and E for an exponent.

#include <string>
#include <string_view>

namespace harmcalc {

inline constexpr std::string_view kMinus = "\xE2\x88\x92";  // U+2212, the typeset minus

// A typed value: the shortest text that reads back as the same double.
[[nodiscard]] std::string ShortestText(double value, std::string_view separator);

// A fixed number of decimals; a value that rounds to zero has no sign.
[[nodiscard]] std::string FixedText(double value, int decimals, std::string_view separator);

// Two decimals at any size, the sign kept even where they round to zero ("−0,00"): the page's
// figures, where the sign of a small shift is worth showing.
[[nodiscard]] std::string TwoDecimalsText(double value, std::string_view separator);

// A derived figure of the picture: FixedText with two decimals, or seven significant digits
// where two decimals would be long (a million and more).
[[nodiscard]] std::string FigureText(double value, std::string_view separator);

// A number with this many significant digits (1 to 17), typeset.
[[nodiscard]] std::string SignificantText(double value, int digits, std::string_view separator);

// A number of a tab-separated table: seven significant digits, as the results have at most,
// with an ASCII minus and E for the exponent, and a zero without a sign, so that other programs
// read it as a number.
[[nodiscard]] std::string TableNumberText(double value, std::string_view separator);

}  // namespace harmcalc
