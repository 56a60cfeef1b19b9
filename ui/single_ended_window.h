#pragma once
// Form2, "SE": five typed ordinates of a single-ended stage and its four coefficients.

#include <array>

#include "ui/calculation_window.h"

namespace harmcalc::ui {

class SingleEndedWindow : public CalculationWindow {
  public:
    SingleEndedWindow();

  private:
    void CalculateClick();  // Command1, "Рассчитать"

    std::array<TextBox*, 5> boxes_;  // Text1 to Text5: Iamax, Ia1, Ia0, Ia2, Iamin
};

}  // namespace harmcalc::ui
