#pragma once
// The one reading of UTF-8 that every part shares: the sequence at the start of some bytes, if
// it is well formed. Header only, so that the picture's writer takes it without linking more.

#include <cstddef>
#include <string_view>

namespace harmcalc {

struct Utf8Sequence {
    std::size_t length = 0;  // 1 to 4; 0 when the bytes start no well-formed sequence
    char32_t code_point = 0;
};

// The sequence at the start of bytes: well formed means no overlong form, no surrogate, nothing
// above U+10FFFF and no sequence cut short. Empty bytes start none.
[[nodiscard]] constexpr Utf8Sequence DecodeUtf8(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, lead};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
        least = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U)
            return {};
        code = (code << 6U) | (byte(i) & 0x3FU);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {length, code};
}

}  // namespace harmcalc
