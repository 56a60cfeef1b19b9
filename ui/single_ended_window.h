#pragma once
// Form2, "SE": five typed ordinates of a single-ended stage and its four coefficients.

#include "ui/calculation_window.h"

namespace harmcalc::ui {

class SingleEndedWindow : public CalculationWindow {
  public:
    SingleEndedWindow();

  private:
    void CalculateClick();  // Command1, "Рассчитать"
};

}  // namespace harmcalc::ui
