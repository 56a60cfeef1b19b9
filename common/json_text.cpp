#include "common/json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "common/utf8.h"

namespace harmcalc {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = DecodeUtf8(text).length;
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (lead == '"' || lead == '\\') {
            out += '\\';
            out += static_cast<char>(lead);
        } else if (lead < 0x20 || lead == 0x7F) {
            out += "\\u00";
            out += kHexDigits[lead >> 4];
            out += kHexDigits[lead & 0x0F];
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // std::to_chars ignores the locale: the decimal mark is always a full stop. Its shortest
    // digits, placed so that every reader takes a float: plain with a fraction where that is
    // short and exact ("130.0"), with an exponent beyond ("2.6666666666666665e21", which plain
    // would write as the misleading integer 2666666666666666500000).
    std::array<char, 32> digits{};
    char* const first = digits.data();
    char* const last = first + digits.size();
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        char* const end = std::to_chars(first, last, value, std::chars_format::fixed).ptr;
        out.append(first, end);
        if (std::find(first, end, '.') == end)
            out += ".0";
        return;
    }
    char* const end = std::to_chars(first, last, value, std::chars_format::scientific).ptr;
    // The exponent without a plus sign or leading zeros: e21, e-7.
    char* exponent = std::find(first, end, 'e') + 1;
    out.append(first, exponent);
    if (*exponent == '-')
        out += *exponent;
    if (*exponent == '-' || *exponent == '+')
        ++exponent;
    while (exponent + 1 < end && *exponent == '0')
        ++exponent;
    out.append(exponent, end);
}

}  // namespace harmcalc
