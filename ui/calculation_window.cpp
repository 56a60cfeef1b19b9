#include "ui/calculation_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <cstddef>

#include "calc/pass.h"
#include "ui/platform.h"

namespace harmcalc::ui {

namespace {

const QString kUndefinedMessage =
    QStringLiteral("Коэффициенты не определены: амплитуда первой гармоники равна нулю.");
const QString kOutOfRangeMessage =
    QStringLiteral("Коэффициенты не определены: значения выходят за допустимый диапазон.");

// The result labels, in display order.
constexpr std::array<std::string_view, 4> kResultLabels = {"Label9", "Label10", "Label11",
                                                           "Label12"};

}  // namespace

CalculationWindow::CalculationWindow(const FormLayout& layout) : Form(layout) {
    for (std::size_t i = 0; i < kResultLabels.size(); ++i) {
        result_labels_[i] = &Control<QLabel>(kResultLabels[i]);
    }
    connect(&Control<QPushButton>("Command2"), &QPushButton::clicked, this, [] { End(); });
}

void CalculationWindow::ShowPass(const Ordinates& ordinates) {
    // Each coefficient's display path ends with its caption before the next one starts.
    const PassStatus status = RunPass(
        ordinates, DecimalSeparator(),
        [this](std::size_t i, const std::string& text) { SetCaption(*result_labels_[i], text); });
    if (status == PassStatus::Shown)
        return;
    // No partial result: a stale one beside a warning would mislead.
    for (QLabel* label : result_labels_)
        SetCaption(*label, {});
    Warn(*this, windowTitle(),
         status == PassStatus::Undefined ? kUndefinedMessage : kOutOfRangeMessage);
}

void CalculationWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    End();
}

}  // namespace harmcalc::ui
