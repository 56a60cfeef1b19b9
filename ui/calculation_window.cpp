#include "ui/calculation_window.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/pass.h"
#include "common/window_regional.h"

namespace harmcalc::ui {

namespace {

constexpr std::string_view kUndefinedMessage =
    "Коэффициенты не определены: амплитуда первой гармоники равна нулю.";
constexpr std::string_view kOutOfRangeMessage =
    "Коэффициенты не определены: значения выходят за допустимый диапазон.";

// The result labels, in display order.
constexpr std::array<std::string_view, 4> kResultLabels = {"Label9", "Label10", "Label11",
                                                           "Label12"};

}  // namespace

CalculationWindow::CalculationWindow(const FormLayout& layout) : Form(layout) {
    for (std::size_t i = 0; i < kResultLabels.size(); ++i) {
        result_labels_[i] = &LabelNamed(kResultLabels[i]);
    }
    OnClick(ButtonNamed("Command2"), [] { End(); });
    // Closing the frame ends the program as "Выход" does: the main window stays hidden, so
    // nothing would be left on the screen.
    OnFrameClose(*this, [] { End(); });
}

void CalculationWindow::ShowPass(const Ordinates& ordinates) {
    const std::string separator = WindowDecimalSeparator();
    std::string room(PassTextRoom(separator.size()), '\0');
    const PassReport pass = WritePass(ordinates, separator, room.data());
    if (pass.status == PassStatus::Shown) {
        for (std::size_t i = 0; i < pass.texts.size(); ++i)
            SetCaption(*result_labels_[i], pass.texts[i]);
        return;
    }
    // No partial result: a stale one beside a warning would mislead.
    for (Label* label : result_labels_)
        SetCaption(*label, {});
    Warn(*this, pass.status == PassStatus::Undefined ? kUndefinedMessage : kOutOfRangeMessage);
}

}  // namespace harmcalc::ui
