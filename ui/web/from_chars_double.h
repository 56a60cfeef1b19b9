#pragma once
// std::from_chars for double where the C++ library lacks it (libc++ before version 20, as for
// WebAssembly on Debian 12), included before every file of the page's build. It reads exactly
// what chars_format::general reads: an optional minus, digits with at most one full stop, an
// optional exponent that counts only with digits; or inf, infinity, nan, nan(...), in any case.
// The value is the C library's strtod of those characters, which in wasi-libc (musl) is the
// nearest double, as from_chars must give; an overflow to infinity, or a number with a nonzero
// digit that comes out zero, is result_out_of_range.

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace std {

namespace harmcalc_detail {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether [p, last) starts with word, ignoring the case of ASCII letters.
inline bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word != '\0'; ++p, ++word) {
        if (p == last || (*p | 0x20) != *word)
            return false;
    }
    return true;
}

}  // namespace harmcalc_detail

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    using harmcalc_detail::IsDigit;
    using harmcalc_detail::StartsWithWord;
    (void)fmt;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;

    if (StartsWithWord(p, last, "inf")) {
        p += 3;
        if (StartsWithWord(p, last, "inity"))
            p += 5;
        value = negative ? -numeric_limits<double>::infinity() : numeric_limits<double>::infinity();
        return {p, errc{}};
    }
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q) || *q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z')))
                ++q;
            if (q != last && *q == ')')
                p = q + 1;
        }
        value =
            negative ? -numeric_limits<double>::quiet_NaN() : numeric_limits<double>::quiet_NaN();
        return {p, errc{}};
    }

    bool any_digit = false;
    bool nonzero_digit = false;
    const auto digits = [&] {
        for (; p != last && IsDigit(*p); ++p) {
            any_digit = true;
            nonzero_digit = nonzero_digit || *p != '0';
        }
    };
    digits();
    if (p != last && *p == '.') {
        ++p;
        digits();
    }
    if (!any_digit)
        return {first, errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q))
                ++q;
            p = q;
        }
    }

    const string characters(first, p);
    const double read = strtod(characters.c_str(), nullptr);
    if (std::isinf(read) || (read == 0.0 && nonzero_digit))
        return {p, errc::result_out_of_range};
    value = read;
    return {p, errc{}};
}

}  // namespace std

#endif
