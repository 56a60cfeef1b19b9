#pragma once
// The first step of a pass: a typed text becomes a double. The windows read their boxes with
// FieldValue; the companion reads its fields the same way, and with --strict checks them first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace harmcalc {

// Reads the number at the start of a typed text, ignoring the user's regional settings: spaces,
// tabs and line feeds are skipped anywhere; an optional sign, digits with at most one full stop,
// an optional exponent (E or e, optional sign, digits). Reading stops at the first character
// that cannot continue the number; a text without a number reads as 0. Never fails.
[[nodiscard]] double FieldValue(std::string_view text);

namespace field_detail {

// A short decimal's digits make an integer below 2^53 and the point a power of ten up to 10^19,
// both exact doubles, so their one correctly rounded quotient is the double nearest to the
// number, as std::from_chars gives it. Zero needs nothing of its own: 0 / 10^f is +0, and its
// negation -0, as typed.
inline constexpr std::uint64_t kShortMantissaLimit = 1'000'000'000'000'000U;
// Up to 19 digits, leading zeros included, the integer cannot wrap; longer texts are rare, and
// read by the full path.
inline constexpr std::ptrdiff_t kShortDigits = 19;
inline constexpr std::array<double, kShortDigits + 1> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace field_detail

// The most common field, read where it starts and ends at the first byte that cannot continue
// it: [-]digits[.digits] with at least one digit and at most 15 significant ones, nothing
// skipped. Returns where it ended, with value set to what FieldValue reads for that text alone,
// or nullptr, value untouched, when the bytes from first do not begin with such a field. A batch
// reads its lines' fields with it as it cuts them at their tabs; inline, because it runs for
// every field of every line.
[[nodiscard]] inline const char* ReadShortDecimal(const char* first, const char* last,
                                                  double& value) {
    using field_detail::IsDigit;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    const char* const integer_first = p;
    for (; p != last && IsDigit(*p); ++p)
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
    std::ptrdiff_t digits = p - integer_first;
    std::ptrdiff_t fraction_digits = 0;
    if (p != last && *p == '.') {
        const char* const fraction_first = ++p;
        for (; p != last && IsDigit(*p); ++p)
            mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
        fraction_digits = p - fraction_first;
        digits += fraction_digits;
    }
    // The integer's own digits are the significant ones: below 10^15, at most 15 of them.
    if (digits == 0 || digits > field_detail::kShortDigits ||
        mantissa >= field_detail::kShortMantissaLimit) {
        return nullptr;
    }
    // A whole number needs no division: it is exact already.
    double magnitude = static_cast<double>(mantissa);
    if (fraction_digits != 0)
        magnitude /= field_detail::kPowersOfTen[static_cast<std::size_t>(fraction_digits)];
    value = negative ? -magnitude : magnitude;
    return p;
}

// True when the text is blanks, one number in FieldValue's grammar with at least one digit and
// no blank inside, and blanks: "12mA", "2,5", "5O", "1 2", "- 5" and "" are not. For the
// companion's strict reading, which catches typos that a text box reads silently.
[[nodiscard]] bool IsStrictNumber(std::string_view text);

}  // namespace harmcalc
