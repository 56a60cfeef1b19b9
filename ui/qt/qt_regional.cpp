#include "ui/qt/qt_regional.h"

#include <QLocale>

namespace harmcalc::ui::qt {

std::string WindowDecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

}  // namespace harmcalc::ui::qt
