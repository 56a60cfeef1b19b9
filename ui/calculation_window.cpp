#include "ui/calculation_window.h"

#include <cstddef>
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
    // Each coefficient's display path ends with its caption before the next one starts.
    const PassStatus status = RunPass(
        ordinates, WindowDecimalSeparator(),
        [this](std::size_t i, const std::string& text) { SetCaption(*result_labels_[i], text); });
    if (status == PassStatus::Shown)
        return;
    // No partial result: a stale one beside a warning would mislead.
    for (Label* label : result_labels_)
        SetCaption(*label, {});
    Warn(*this, status == PassStatus::Undefined ? kUndefinedMessage : kOutOfRangeMessage);
}

}  // namespace harmcalc::ui
