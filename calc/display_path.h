#pragma once
// The road of a number between the windows and the analysis: a typed text becomes a double
// (FieldValue, in field_value.h); a coefficient goes in single precision into ShownValue, is
// rounded there to hundredths (RoundToHundredths) and written as a label's text (ResultText).

#include <cstddef>
#include <string>
#include <string_view>

namespace harmcalc {

// The one shared single-precision value every coefficient passes through on its way to a label.
// After a pass it holds the rounded value of the last coefficient shown.
extern float ShownValue;

// Replaces value by its rounding to hundredths, in single precision: cut to whole thousandths,
// then to hundredths, and a thousandths digit above 5 raises the hundredths by one.
// Precondition: RoundsSafely(value); beyond it the first product overflows.
void RoundToHundredths(float& value);

// True when RoundToHundredths can work on value without overflowing (|value| below about
// 3.4e35).
[[nodiscard]] bool RoundsSafely(float value);

// True when a coefficient can take the whole display path: it is finite, fits single precision
// and, converted to it, rounds safely.
[[nodiscard]] bool IsShowable(double coefficient);

// The text of a shown value with at most 7 significant digits, no trailing zeros, the given
// decimal separator (the caller takes it from the user's regional settings) and no grouping.
// Magnitudes of 10 000 000 and more or below 0.0001 are written as 1.5E+07 / 1.5E-05; zero of
// either sign as 0; infinities as inf and -inf, a NaN as nan. Total over all floats.
[[nodiscard]] std::string ResultText(float value, std::string_view decimal_separator);

// The longest result text, not counting its decimal separator: -1.234567E-38.
inline constexpr std::size_t kResultTextMaxLength = 12;

// ResultText written to out, which has room for kResultTextMaxLength characters plus the
// separator; returns the end of the text. For callers that write many texts without allocating.
char* WriteResultText(float value, std::string_view decimal_separator, char* out);

// RoundToHundredths on value, then its text written to out as WriteResultText writes it, in one
// step that needs no second look at the rounded value to find its digits. Precondition:
// RoundsSafely(value).
char* RoundAndWriteResultText(float& value, std::string_view decimal_separator, char* out);

// One whole display path for one coefficient: into shown, rounded there, then its text written
// to out as WriteResultText writes it; returns the end of the text. The windows pass ShownValue
// itself; a pass of the companion keeps a value of its own, so that passes on several threads
// share nothing. Precondition: IsShowable(coefficient).
char* WriteDisplayCoefficient(double coefficient, std::string_view decimal_separator, char* out,
                              float& shown);

// The same through ShownValue.
char* WriteDisplayCoefficient(double coefficient, std::string_view decimal_separator, char* out);

// The same display path, its text returned.
[[nodiscard]] std::string DisplayCoefficient(double coefficient,
                                             std::string_view decimal_separator);

}  // namespace harmcalc
