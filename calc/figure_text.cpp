#include "calc/figure_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace harmcalc {

namespace {

enum class MinusSign { Ascii, Typeset };

// The C-locale text of a number with the user's separator, an upper-case exponent and the minus
// asked for.
std::string Localized(std::string_view c_text, std::string_view separator, MinusSign minus) {
    std::string text;
    for (const char c : c_text) {
        if (c == '.') {
            text += separator;
        } else if (c == '-' && minus == MinusSign::Typeset) {
            text += kMinus;
        } else if (c == 'e') {
            text += 'E';
        } else {
            text += c;
        }
    }
    return text;
}

std::string General(double value, int digits, std::string_view separator, MinusSign minus) {
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::general, digits)
                         .ptr;
    return Localized({buffer.data(), static_cast<std::size_t>(end - buffer.data())}, separator,
                     minus);
}

// Two decimals need at most 309 integer digits for a double; the buffer holds any.
std::string_view FixedDigits(std::array<char, 400>& buffer, double value, int decimals) {
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace

std::string ShortestText(double value, std::string_view separator) {
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return Localized({buffer.data(), static_cast<std::size_t>(end - buffer.data())}, separator,
                     MinusSign::Typeset);
}

std::string FixedText(double value, int decimals, std::string_view separator) {
    std::array<char, 400> buffer{};
    std::string_view text = FixedDigits(buffer, value, decimals);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);
    return Localized(text, separator, MinusSign::Typeset);
}

std::string TwoDecimalsText(double value, std::string_view separator) {
    std::array<char, 400> buffer{};
    return Localized(FixedDigits(buffer, value, 2), separator, MinusSign::Typeset);
}

std::string FigureText(double value, std::string_view separator) {
    if (std::fabs(value) < 1e6)
        return FixedText(value, 2, separator);
    return General(value, 7, separator, MinusSign::Typeset);
}

std::string SignificantText(double value, int digits, std::string_view separator) {
    return General(value, digits, separator, MinusSign::Typeset);
}

std::string TableNumberText(double value, std::string_view separator) {
    std::string text = General(value, 7, separator, MinusSign::Ascii);
    return text == "-0" ? "0" : text;
}

}  // namespace harmcalc
