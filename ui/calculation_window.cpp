#include "ui/calculation_window.h"

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/pass.h"

namespace harmcalc::ui {

namespace {

constexpr std::string_view kUndefinedMessage =
    "Коэффициенты не определены: амплитуда первой гармоники равна нулю.";
constexpr std::string_view kOutOfRangeMessage =
    "Коэффициенты не определены: значения выходят за допустимый диапазон.";

}  // namespace

CalculationWindow::CalculationWindow(const FormLayout& layout) : Form(layout) {
    // The result labels, in the table's order, which is their display order.
    std::size_t shown = 0;
    for (const ControlLayout& control : layout.controls) {
        if (ShowsAResult(control)) {
            assert(shown < result_labels_.size());
            result_labels_[shown++] = &LabelNamed(control.name);
        }
    }
    assert(shown == result_labels_.size());
    OnClick(ButtonNamed("Command2"), [] { End(); });
    // Closing the frame ends the program as "Выход" does: the main window stays hidden, so
    // nothing would be left on the screen.
    OnFrameClose(*this, [] { End(); });
}

void CalculationWindow::ShowPass(const Ordinates& ordinates) {
    const std::string_view separator = RegionalDecimalSeparator();
    std::string room(PassTextRoom(separator.size()), '\0');
    // Each caption is set as its display path ends, before the next coefficient takes
    // ShownValue.
    const PassReport pass = WritePass(
        ordinates, separator, room.data(), '\t',
        [&](std::size_t i, std::string_view text) { SetCaption(*result_labels_[i], text); });
    if (pass.status != PassStatus::Shown) {
        // No partial result: a stale one beside a warning would mislead.
        for (Label* label : result_labels_)
            SetCaption(*label, {});
    }
    PassShown(*this, pass);
    if (pass.status != PassStatus::Shown)
        Warn(*this, pass.status == PassStatus::Undefined ? kUndefinedMessage : kOutOfRangeMessage);
}

}  // namespace harmcalc::ui
