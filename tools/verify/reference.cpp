// The field reader and the display path as they were before their fast paths, kept verbatim as
// the reference that the verification compares the program's own with.

#include "tools/verify/reference.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace harmcalc::reference {

namespace {

bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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
        std::int64_t exponent = 0;
        bool exponent_digits = false;
        for (; skip_blanks(j), j < text.size() && IsDigit(text[j]); ++j) {
            exponent = std::min(kOrderLimit, exponent * 10 + (text[j] - '0'));
            exponent_digits = true;
            end = j + 1;
        }
        if (exponent_digits) {
            number.order = Saturated(number.order + (exponent_negative ? -exponent : exponent));
        }
    }

    number.begin = begin;
    number.end = end;
    return number;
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

}  // namespace

double FieldValue(std::string_view text) {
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

bool RoundsSafely(float value) {
    // The product with 1000 is exact in double; from 2^128 - 2^103 on it rounds to infinity
    // in single precision.
    return std::isfinite(value) && std::fabs(static_cast<double>(value) * 1000.0) < 0x1.ffffffp127;
}

void RoundToHundredths(float& value) {
    // Every step in single precision, each result rounded before the next uses it; the
    // integers are 16-bit in the original rule and enter as exact floats.
    constexpr std::int16_t kThousand = 1000;
    constexpr std::int16_t kTen = 10;
    constexpr std::int16_t kFive = 5;

    value = std::floor(value * static_cast<float>(kThousand));
    float hundredths = static_cast<float>(kTen) * std::floor(value / static_cast<float>(kTen));
    value = value - hundredths;
    hundredths = hundredths / 10.0F;
    // Strictly greater: a thousandths digit of 5 is dropped.
    if (value > static_cast<float>(kFive))
        hundredths = hundredths + 1.0F;
    value = hundredths / 100.0F;
}

namespace {

constexpr float kExactHundredthsLimit = 16777.216F;

// A whole number of hundredths as a decimal: no trailing zeros, no separator when whole.
char* WriteHundredths(bool negative, std::int64_t hundredths, std::string_view decimal_separator,
                      char* out) {
    if (negative)
        *out++ = '-';
    std::array<char, 8> digits{};
    std::size_t count = 0;
    for (std::int64_t rest = hundredths / 100; count == 0 || rest > 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count > 0)
        *out++ = digits[--count];
    const auto tenths = static_cast<char>('0' + hundredths / 10 % 10);
    const auto last = static_cast<char>('0' + hundredths % 10);
    if (tenths != '0' || last != '0') {
        out = std::copy(decimal_separator.begin(), decimal_separator.end(), out);
        *out++ = tenths;
        if (last != '0')
            *out++ = last;
    }
    return out;
}

}  // namespace

char* WriteResultText(float value, std::string_view decimal_separator, char* out) {
    if (std::isnan(value)) {
        // The sign of a NaN means nothing to a reader.
        return std::copy_n("nan", 3, out);
    }
    if (value == 0.0F) {
        *out = '0';
        return out + 1;
    }
    // Below 16 777.216 what RoundToHundredths leaves is the float nearest to a whole number of
    // hundredths, and its seven-digit text is that number: written straight from the integer.
    const float magnitude = std::fabs(value);
    if (magnitude < kExactHundredthsLimit) {
        // Exact in double: 24 bits times 7.
        const auto hundredths =
            static_cast<std::int64_t>(static_cast<double>(magnitude) * 100.0 + 0.5);
        if (static_cast<float>(static_cast<double>(hundredths) / 100.0) == magnitude)
            return WriteHundredths(value < 0.0F, hundredths, decimal_separator, out);
    }
    // Seven significant digits, correctly rounded from the exact value (a tie goes to the even
    // digit), trailing zeros dropped, exponent form from 1E+07 and below 1E-04; infinities come
    // out as inf and -inf.
    std::array<char, 16> text{};  // the longest text and more
    const auto converted =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 7);
    assert(converted.ec == std::errc{});
    for (const char* p = text.data(); p != converted.ptr; ++p) {
        if (*p == '.') {
            out = std::copy(decimal_separator.begin(), decimal_separator.end(), out);
        } else {
            *out++ = *p == 'e' ? 'E' : *p;
        }
    }
    return out;
}

}  // namespace harmcalc::reference
