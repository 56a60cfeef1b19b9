#pragma once
// Form3, "PP": three ordinates of one arm and the asymmetry of a push-pull stage, and its four
// coefficients.

#include <array>

#include "ui/calculation_window.h"

namespace harmcalc::ui {

class PushPullWindow : public CalculationWindow {
  public:
    PushPullWindow();

  private:
    void CalculateClick();  // Command1, "Рассчитать"

    ListBox& list_;                  // List1, the asymmetry
    std::array<TextBox*, 3> boxes_;  // Text1 to Text3: Iamax, Ia1, Ia0
};

}  // namespace harmcalc::ui
