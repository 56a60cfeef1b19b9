#include "calc/display_path.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace harmcalc {

float ShownValue = 0.0F;

bool RoundsSafely(float value) {
    // The product with 1000 is exact in double; from 2^128 - 2^103 on it rounds to infinity
    // in single precision.
    return std::isfinite(value) && std::fabs(static_cast<double>(value) * 1000.0) < 0x1.ffffffp127;
}

bool IsShowable(double coefficient) {
    if (!std::isfinite(coefficient) ||
        std::fabs(coefficient) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    return RoundsSafely(static_cast<float>(coefficient));
}

namespace {

// Below 2^23 in magnitude the thousandths count, its last digit and the hundredths count of the
// six steps are exact whole numbers and the step to each is exact too: only the product with
// 1000 and the last division by 100 round, and those two are done in single precision as
// prescribed. Everything between is done in integers.
constexpr float kWholeNumberProductLimit = 0x1p23F;

// Strictly greater: a thousandths digit of 5 is dropped.
constexpr bool RaisesHundredths(std::int32_t digit) {
    return digit > 5;
}

struct Rounded {
    float value = 0.0F;
    // Whether the value is the float nearest to hundredths / 100 from the whole-number range.
    bool counted = false;
    std::int32_t hundredths = 0;
};

Rounded Round(float value) {
    constexpr std::int16_t kThousand = 1000;
    const float product = value * static_cast<float>(kThousand);
    if (std::fabs(product) < kWholeNumberProductLimit) {
        // The steps leave -0 as -0 and +0 as +0; the integers below would lose the sign.
        if (value == 0.0F)
            return {value, true, 0};
        auto thousandths = static_cast<std::int32_t>(product);  // toward zero, exact
        if (static_cast<float>(thousandths) > product)
            --thousandths;  // now the floor
        std::int32_t hundredths = thousandths / 10;
        std::int32_t digit = thousandths % 10;
        if (digit < 0) {  // the floor of the quotient, as the steps take it
            --hundredths;
            digit += 10;
        }
        if (RaisesHundredths(digit))
            ++hundredths;
        return {static_cast<float>(hundredths) / 100.0F, true, hundredths};
    }

    // Every step in single precision, each result rounded before the next uses it; the
    // integers are 16-bit in the original rule and enter as exact floats.
    constexpr std::int16_t kTen = 10;
    constexpr std::int16_t kFive = 5;
    value = std::floor(product);
    float hundredths = static_cast<float>(kTen) * std::floor(value / static_cast<float>(kTen));
    value = value - hundredths;
    hundredths = hundredths / 10.0F;
    if (value > static_cast<float>(kFive))
        hundredths = hundredths + 1.0F;
    return {hundredths / 100.0F};
}

constexpr float kExactHundredthsLimit = 16777.216F;

// "00" to "99", two characters each.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* WriteSeparator(std::string_view decimal_separator, char* out) {
    if (decimal_separator.size() == 1) {
        *out = decimal_separator.front();
        return out + 1;
    }
    return std::copy(decimal_separator.begin(), decimal_separator.end(), out);
}

// A whole number of hundredths as a decimal: no trailing zeros, no separator when whole.
char* WriteHundredths(std::int32_t hundredths, std::string_view decimal_separator, char* out) {
    *out = '-';
    out += hundredths < 0 ? 1 : 0;
    const auto magnitude = static_cast<std::uint32_t>(hundredths < 0 ? -hundredths : hundredths);
    const std::uint32_t whole = magnitude / 100;
    const std::uint32_t cents = magnitude % 100;
    if (whole < 10) {
        // Most coefficients: one digit before the separator.
        *out++ = static_cast<char>('0' + whole);
    } else {
        // Counted first, then written from the last digit back: no copy of a digit buffer.
        std::size_t count = 1;
        for (std::uint32_t rest = whole; rest >= 10; rest /= 10)
            ++count;
        char* const end = out + count;
        std::uint32_t rest = whole;
        for (char* p = end; p != out; rest /= 10)
            *--p = static_cast<char>('0' + rest % 10);
        out = end;
    }
    if (cents != 0) {
        out = WriteSeparator(decimal_separator, out);
        *out++ = static_cast<char>('0' + cents / 10);
        *out = static_cast<char>('0' + cents % 10);
        out += cents % 10 != 0 ? 1 : 0;
    }
    return out;
}

}  // namespace

void RoundToHundredths(float& value) {
    value = Round(value).value;
}

char* WriteResultText(float value, std::string_view decimal_separator, char* out) {
    if (std::isnan(value)) {
        // The sign of a NaN means nothing to a reader.
        return std::copy_n("nan", 3, out);
    }
    // Below 16 777.216 what RoundToHundredths leaves is the float nearest to a whole number of
    // hundredths, and its seven-digit text is that number: written straight from the integer.
    // Zero of either sign is 0 hundredths.
    const float magnitude = std::fabs(value);
    if (magnitude < kExactHundredthsLimit) {
        // Exact in double: 24 bits times 7.
        const auto hundredths =
            static_cast<std::int32_t>(static_cast<double>(magnitude) * 100.0 + 0.5);
        if (static_cast<float>(static_cast<double>(hundredths) / 100.0) == magnitude)
            return WriteHundredths(value < 0.0F ? -hundredths : hundredths, decimal_separator, out);
    }
    // Seven significant digits, correctly rounded from the exact value (a tie goes to the even
    // digit), trailing zeros dropped, exponent form from 1E+07 and below 1E-04; infinities come
    // out as inf and -inf.
    std::array<char, kResultTextMaxLength + 4> text{};
    const auto converted =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 7);
    assert(converted.ec == std::errc{});
    for (const char* p = text.data(); p != converted.ptr; ++p) {
        if (*p == '.') {
            out = WriteSeparator(decimal_separator, out);
        } else {
            *out++ = *p == 'e' ? 'E' : *p;
        }
    }
    return out;
}

std::string ResultText(float value, std::string_view decimal_separator) {
    std::string text(kResultTextMaxLength + decimal_separator.size(), '\0');
    text.resize(static_cast<std::size_t>(WriteResultText(value, decimal_separator, text.data()) -
                                         text.data()));
    return text;
}

char* RoundAndWriteResultText(float& value, std::string_view decimal_separator, char* out) {
    // The common coefficient first: positive, with a whole number of thousandths below 2^23 and a
    // separator of one byte. Its steps are those of the whole-number range of Round; the floor
    // of a positive product is its truncation.
    const float product = value * 1000.0F;
    if (product > 0.0F && product < kWholeNumberProductLimit && decimal_separator.size() == 1) {
        const auto thousandths = static_cast<std::uint32_t>(product);
        const std::uint32_t hundredths =
            thousandths / 10 +
            (RaisesHundredths(static_cast<std::int32_t>(thousandths % 10)) ? 1 : 0);
        value = static_cast<float>(hundredths) / 100.0F;
        const std::uint32_t whole = hundredths / 100;
        const std::uint32_t cents = hundredths % 100;
        if (whole >= 100)
            return WriteHundredths(static_cast<std::int32_t>(hundredths), decimal_separator, out);
        // One digit before the separator or two, and the cents as a pair: a look-up each rather
        // than a division, for every coefficient of a batch.
        const char* const whole_digits = &kDigitPairs[2 * whole];
        if (whole >= 10)
            *out++ = whole_digits[0];
        *out++ = whole_digits[1];
        if (cents == 0)
            return out;
        out[0] = decimal_separator.front();
        std::memcpy(out + 1, &kDigitPairs[2 * cents], 2);
        return out + (cents % 10 != 0 ? 3 : 2);
    }
    const Rounded rounded = Round(value);
    value = rounded.value;
    // The text of a counted value is its whole hundredths: no division to find them again.
    if (rounded.counted)
        return WriteHundredths(rounded.hundredths, decimal_separator, out);
    return WriteResultText(rounded.value, decimal_separator, out);
}

char* WriteDisplayCoefficient(double coefficient, std::string_view decimal_separator, char* out,
                              float& shown) {
    assert(IsShowable(coefficient));
    shown = static_cast<float>(coefficient);
    return RoundAndWriteResultText(shown, decimal_separator, out);
}

char* WriteDisplayCoefficient(double coefficient, std::string_view decimal_separator, char* out) {
    return WriteDisplayCoefficient(coefficient, decimal_separator, out, ShownValue);
}

std::string DisplayCoefficient(double coefficient, std::string_view decimal_separator) {
    std::string text(kResultTextMaxLength + decimal_separator.size(), '\0');
    text.resize(static_cast<std::size_t>(
        WriteDisplayCoefficient(coefficient, decimal_separator, text.data()) - text.data()));
    return text;
}

}  // namespace harmcalc
