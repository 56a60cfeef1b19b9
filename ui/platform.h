#pragma once
// What the program asks of the platform outside its windows. Qt Core only, so that the
// command-line companion and the benchmarks ask exactly as the windows do.

#include <QLocale>
#include <QtGlobal>
#include <string>

namespace harmcalc {

// The decimal separator of the user's regional settings (LC_ALL / LC_NUMERIC / LANG on Linux,
// the Region settings on Windows).
inline std::string DecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

// Whether a window system can be looked for at all; Qt aborts when it can reach none.
inline bool DisplayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace harmcalc
