#include "calc/field_value.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace harmcalc {

namespace {

bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
using field_detail::IsDigit;

// Where the number at the start of a text stands, after a leading sign and up to its last digit,
// found in one linear pass. Without its blanks it is in the form std::from_chars accepts.
struct ScannedNumber {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool negative = false;
    bool has_mantissa_digits = false;
    // Decimal order of magnitude of the first significant digit plus the exponent, saturated;
    // used only to tell an overflow from an underflow.
    std::int64_t order = 0;
};

constexpr std::int64_t kOrderLimit = std::int64_t{1} << 40;

std::int64_t Saturated(std::int64_t value) {
    return std::clamp(value, -kOrderLimit, kOrderLimit);
}

ScannedNumber ScanNumber(std::string_view text) {
    ScannedNumber number;
    std::size_t i = 0;
    const auto skip_blanks = [&](std::size_t& at) {
        while (at < text.size() && IsIgnoredBlank(text[at]))
            ++at;
    };

    skip_blanks(i);
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        number.negative = text[i] == '-';
        ++i;
    }
    const std::size_t begin = i;

    bool seen_point = false;
    bool seen_significant = false;
    std::int64_t integer_digits = 0;  // significant digits before the point
    std::int64_t leading_zeros = 0;   // zeros after the point before the first significant one
    std::size_t end = i;
    for (; skip_blanks(i), i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            number.has_mantissa_digits = true;
            if (c != '0')
                seen_significant = true;
            if (!seen_point && seen_significant) {
                integer_digits = Saturated(integer_digits + 1);
            } else if (seen_point && !seen_significant) {
                leading_zeros = Saturated(leading_zeros + 1);
            }
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
        end = i + 1;
    }
    if (!number.has_mantissa_digits)
        return number;
    number.order = integer_digits > 0 ? integer_digits : -leading_zeros;

    // An exponent counts only when it has digits: "1.5E" and "1.5E+" read as 1.5.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        skip_blanks(j);
        bool exponent_negative = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
            exponent_negative = text[j] == '-';
            ++j;
        }
        // Without digits the exponent stays 0 and the end where the mantissa ends.
        std::int64_t exponent = 0;
        for (; skip_blanks(j), j < text.size() && IsDigit(text[j]); ++j) {
            exponent = std::min(kOrderLimit, exponent * 10 + (text[j] - '0'));
            end = j + 1;
        }
        number.order = Saturated(number.order + (exponent_negative ? -exponent : exponent));
    }

    number.begin = begin;
    number.end = end;
    return number;
}

// True with value set when the whole text is a short decimal; false, value untouched, for
// anything else.
bool ShortDecimal(std::string_view text, double& value) {
    const char* const last = text.data() + text.size();
    double read = 0.0;
    if (ReadShortDecimal(text.data(), last, read) != last)
        return false;
    value = read;
    return true;
}

// Most fields hold a plain number with nothing inside it to skip: std::from_chars then stops
// where the grammar stops, and the scan is not needed. Anything it might read otherwise (blanks
// or an exponent letter where it stopped, a plus sign, an overflow) is left to the scan.
std::optional<double> PlainNumber(std::string_view text) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    const char* const mantissa = first != last && *first == '-' ? first + 1 : first;
    if (mantissa == last || !(IsDigit(*mantissa) || *mantissa == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc{})
        return std::nullopt;
    if (stop != last && (IsIgnoredBlank(*stop) || *stop == 'E' || *stop == 'e' || *stop == '.'))
        return std::nullopt;
    return value;
}

// Every field that is not a short decimal; kept out of line so that the short path stays a
// small leaf that callers can take inline.
[[gnu::noinline]] double UnusualFieldValue(std::string_view text) {
    if (const auto plain = PlainNumber(text))
        return *plain;
    const ScannedNumber number = ScanNumber(text);
    if (!number.has_mantissa_digits)
        return 0.0;

    // Without blanks inside, the text itself is read and nothing is copied.
    std::string_view characters = text.substr(number.begin, number.end - number.begin);
    std::string compacted;
    if (std::any_of(characters.begin(), characters.end(), IsIgnoredBlank)) {
        compacted.reserve(characters.size());
        std::copy_if(characters.begin(), characters.end(), std::back_inserter(compacted),
                     [](char c) { return !IsIgnoredBlank(c); });
        characters = compacted;
    }

    double magnitude = 0.0;
    const char* const first = characters.data();
    const char* const last = first + characters.size();
    const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
    assert(end == last);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range: an infinity; below the smallest double: zero, the nearest.
        magnitude = number.order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return number.negative ? -magnitude : magnitude;
}

}  // namespace

double FieldValue(std::string_view text) {
    double value = 0.0;
    if (ShortDecimal(text, value))
        return value;
    return UnusualFieldValue(text);
}

bool IsStrictNumber(std::string_view text) {
    // Blanks around the number but none inside it: "1 2" and "- 5" are typos, not 12 and -5.
    const auto first = std::find_if_not(text.begin(), text.end(), IsIgnoredBlank);
    const auto last =
        std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsIgnoredBlank).base();
    const std::string_view number(first, last);
    if (std::any_of(number.begin(), number.end(), IsIgnoredBlank))
        return false;
    const ScannedNumber scanned = ScanNumber(number);
    return scanned.has_mantissa_digits && scanned.end == number.size();
}

}  // namespace harmcalc
