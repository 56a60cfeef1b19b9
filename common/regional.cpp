#include "common/regional.h"

#ifdef _WIN32
#include <windows.h>

#include <array>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <cstdlib>
#include <optional>

#include "common/utf8.h"

namespace harmcalc {

namespace {

constexpr std::string_view kFullStop = ".";

// The one code point that text holds in well-formed UTF-8, or none.
std::optional<char32_t> OnlyCodePoint(std::string_view text) {
    const Utf8Sequence sequence = DecodeUtf8(text);
    if (sequence.length == 0 || sequence.length != text.size())
        return std::nullopt;
    return sequence.code_point;
}

// Characters that split a column or a line, vanish from sight, or read as part of a number.
bool BreaksColumns(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    if (c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E')
        return true;
    switch (c) {
        case 0x00A0:  // no-break space
        case 0x00AD:  // soft hyphen
        case 0x1680:
        case 0x180E:
        case 0x3000:
        case 0xFEFF:  // zero-width no-break space
            return true;
        default:
            break;
    }
    // The typographic spaces, zero-width marks, line and paragraph separators, direction
    // controls, narrow and mathematical spaces, and the invisible operators.
    return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F);
}

}  // namespace

std::string_view ColumnSafeSeparator(std::string_view separator) {
    const std::optional<char32_t> only = OnlyCodePoint(separator);
    return only && !BreaksColumns(*only) ? separator : kFullStop;
}

std::string ColumnDecimalSeparator() {
    return std::string(ColumnSafeSeparator(SystemDecimalSeparator()));
}

#ifdef _WIN32

std::string SystemDecimalSeparator() {
    // LOCALE_SDECIMAL holds at most four characters and the terminating zero.
    std::array<wchar_t, 8> separator{};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator.data(),
                                       static_cast<int>(separator.size()));
    if (length <= 1)
        return std::string(kFullStop);
    // A lone surrogate fails here rather than turning into a replacement character.
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, separator.data(),
                                          length - 1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string(kFullStop);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, separator.data(), length - 1, text.data(),
                        bytes, nullptr, nullptr);
    return text;
}

#else

namespace {

// The name setlocale(LC_NUMERIC, "") takes: the first of LC_ALL, LC_NUMERIC and LANG that is set
// and not empty; none means the C locale.
std::string_view NumericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

// A name of the C locale, whose decimal point is the full stop, so that nothing need be loaded:
// the C library keeps C and POSIX itself, but C.UTF-8 is a folder of the system's locales, and
// loading it (the archive searched first, the alias file, the codeset table) doubles what a
// single call of the companion executes. Under a LOCPATH of the user's, a locale of that name
// may be another.
bool IsCLocaleName(std::string_view name) {
    if (name == "C" || name == "POSIX")
        return true;
    if (name != "C.UTF-8" && name != "C.utf8")
        return false;
    const char* path = std::getenv("LOCPATH");
    return path == nullptr || *path == '\0';
}

}  // namespace

std::string SystemDecimalSeparator() {
    if (IsCLocaleName(NumericLocaleName()))
        return std::string(kFullStop);
    // The numeric category alone, and put back at once: the process's locale stays as it was
    // (the C locale in the companion), so nothing else starts reading or writing numbers another
    // way. (newlocale() would not touch it at all, but glibc leaks its LOCPATH list.)
    const char* current = setlocale(LC_NUMERIC, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    // Settings that name a locale the system lacks leave the C locale and its full stop.
    std::string separator(kFullStop);
    if (setlocale(LC_NUMERIC, "") != nullptr) {
        const char* radix = nl_langinfo(RADIXCHAR);
        if (radix != nullptr && *radix != '\0')
            separator = radix;
    }
    setlocale(LC_NUMERIC, previous.c_str());
    return separator;
}

#endif

}  // namespace harmcalc
