#include "common/regional.h"

#ifdef _WIN32
#include <windows.h>

#include <array>
#else
#include <QLocale>
#endif

namespace harmcalc {

#ifdef _WIN32

std::string DecimalSeparator() {
    // LOCALE_SDECIMAL holds at most four characters and the terminating zero.
    std::array<wchar_t, 8> separator{};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator.data(),
                                       static_cast<int>(separator.size()));
    if (length <= 1)
        return ".";
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, separator.data(), length - 1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, separator.data(), length - 1, text.data(), bytes, nullptr,
                        nullptr);
    return text;
}

#else

std::string DecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

#endif

}  // namespace harmcalc
