#include "cli/text.h"

namespace harmcalc::cli {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kHexDigits = "0123456789abcdef";

void AppendHexByte(std::string& out, std::string_view prefix, unsigned char byte) {
    out += prefix;
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // bounds of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

void AppendEscaped(std::string& out, std::string_view bytes, std::size_t max_characters) {
    std::size_t characters = 0;
    while (!bytes.empty()) {
        if (characters == max_characters) {
            out += kEllipsis;
            return;
        }
        ++characters;
        const auto lead = static_cast<unsigned char>(bytes.front());
        const std::size_t length = Utf8SequenceLength(bytes);
        // C1 controls (U+0080 to U+009F) drive terminals as C0 ones do.
        const bool c1_control =
            length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
        if (lead == '\t') {
            out += "\\t";
        } else if (lead == '\\') {
            out += "\\\\";
        } else if (length == 0 || lead < 0x20 || lead == 0x7F) {
            AppendHexByte(out, "\\x", lead);
        } else if (c1_control) {
            AppendHexByte(out, "\\x", lead);
            AppendHexByte(out, "\\x", static_cast<unsigned char>(bytes[1]));
        } else {
            out += bytes.substr(0, length);
            bytes.remove_prefix(length);
            continue;
        }
        bytes.remove_prefix(c1_control ? 2 : 1);
    }
}

std::string Quoted(std::string_view field) {
    std::string text = "'";
    AppendEscaped(text, field, kEchoedCharacters);
    text += '\'';
    return text;
}

}  // namespace harmcalc::cli
