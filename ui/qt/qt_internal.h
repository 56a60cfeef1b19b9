#pragma once
// What the parts of the Qt backend share among themselves and show nobody else: the pictures,
// the controls as a layout makes them, the result labels' accessibility, the caret's blink and
// the decimal separator the windows know.

#include <QAccessibleInterface>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "ui/qt/qt_toolkit.h"

namespace harmcalc::ui::qt {

// Set on a label that shows a result, before anything can ask for its accessible interface.
inline constexpr const char* kResultProperty = "harmcalcResult";

// A picture the program carries, by its file name, at its normal density, or at double density
// (name@2x.ext beside name.ext) for a screen of 1.5 device pixels to the logical one or more.
[[nodiscard]] QPixmap LoadPicture(const QString& name, qreal device_pixel_ratio = 1.0);

// The emblem's control for the picture a layout names, chosen again for each screen's density.
[[nodiscard]] QLabel* CreatePicture(std::string_view name, QWidget& form);

// The widget of one control of a layout, placed in the form.
QWidget* CreateControl(const ControlLayout& layout, QWidget& form);

// Whether a control of this kind takes part in the focus chain.
[[nodiscard]] bool TakesFocus(ControlKind kind);

// The accessible interface of a result label, none for any other object: the factory
// PrepareApplication installs.
QAccessibleInterface* ResultAccessibleFor(const QString& class_name, QObject* object);

// Input in a text box: the caret blinks again, for a while.
void ResumeCaretBlink();

// The separator the windows write results with, until the regional settings change.
[[nodiscard]] std::optional<std::string>& KnownDecimalSeparator();

}  // namespace harmcalc::ui::qt
