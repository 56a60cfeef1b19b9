#include "cli/text.h"

#include "common/utf8.h"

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

void AppendTerminalEscaped(std::string& out, std::string_view bytes, std::size_t max_characters) {
    std::size_t characters = 0;
    while (!bytes.empty()) {
        if (characters == max_characters) {
            out += kEllipsis;
            return;
        }
        ++characters;
        const auto lead = static_cast<unsigned char>(bytes.front());
        const std::size_t length = DecodeUtf8(bytes).length;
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
    AppendTerminalEscaped(text, field, kEchoedCharacters);
    text += '\'';
    return text;
}

}  // namespace harmcalc::cli
