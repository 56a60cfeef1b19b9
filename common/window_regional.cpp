#include "common/window_regional.h"

#ifdef _WIN32
#include "common/regional.h"
#else
#include <QLocale>
#endif

namespace harmcalc {

std::string WindowDecimalSeparator() {
#ifdef _WIN32
    return SystemDecimalSeparator();
#else
    return QLocale::system().decimalPoint().toStdString();
#endif
}

}  // namespace harmcalc
