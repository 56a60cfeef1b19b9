#include "design/quantity.h"

#include "design/curves.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace harmcalc::design {

std::optional<double> ParseQuantity(std::string_view text,
                                    std::span<const std::string_view> units) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    for (const std::string_view unit : units) {
        if (text.size() > unit.size() && text.ends_with(unit)) {
            text.remove_suffix(unit.size());
            while (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
            break;
        }
    }
    std::string plain;
    std::string_view rest = text;
    if (rest.starts_with("\xE2\x88\x92")) {
        plain.push_back('-');
        rest.remove_prefix(3);
    }
    // The mantissa's characters, a prefix standing for the decimal point (4k7), a prefix at the
    // end (4.7k); nothing else.
    int exponent = 0;
    bool prefix_seen = false;
    // The power of ten a prefix stands for, so that 4.7k reads as the decimal 4.7e3 does.
    const auto prefix_of = [](std::string_view s, std::size_t& length) -> std::optional<int> {
        length = 1;
        switch (s.front()) {
            case 'p':
                return -12;
            case 'n':
                return -9;
            case 'u':
                return -6;
            case 'm':
                return -3;
            case 'k':
            case 'K':
                return 3;
            case 'M':
                return 6;
            case 'G':
                return 9;
            default:
                break;
        }
        if (s.starts_with("\xC2\xB5") || s.starts_with("\xCE\xBC")) {
            length = 2;
            return -6;
        }
        return std::nullopt;
    };
    while (!rest.empty()) {
        const char c = rest.front();
        if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' ||
            ((c == 'e' || c == 'E') && !prefix_seen && !plain.empty())) {
            if (prefix_seen && !(c >= '0' && c <= '9'))
                return std::nullopt;
            plain += c;
            rest.remove_prefix(1);
            continue;
        }
        std::size_t length = 0;
        const auto prefix = prefix_of(rest, length);
        if (!prefix || prefix_seen)
            return std::nullopt;
        if (plain.find_first_of("eE") != std::string::npos)
            return std::nullopt;  // 1e3k is not a value
        prefix_seen = true;
        exponent = *prefix;
        rest.remove_prefix(length);
        if (!rest.empty()) {
            if (plain.find('.') != std::string::npos)
                return std::nullopt;  // 4.7k7 is not a value
            plain += '.';
        }
    }
    if (plain.empty() || plain == "-" || plain == "+")
        return std::nullopt;
    if (exponent != 0) {
        // Appended in two steps, and the sign above by push_back: GCC 12 with the sanitizers
        // warns of a false overlap in a string's assignment from a literal or a sum.
        plain += 'e';
        plain += std::to_string(exponent);
    }
    return FiniteNumber(plain);
}

}  // namespace harmcalc::design
