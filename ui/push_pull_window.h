#pragma once
// Form3, "PP": three ordinates of one arm and the asymmetry of a push-pull stage, and its four
// coefficients.

#include "ui/calculation_window.h"

namespace harmcalc::ui {

class PushPullWindow : public CalculationWindow {
  public:
    PushPullWindow();

  private:
    void CalculateClick();  // Command1, "Рассчитать"
};

}  // namespace harmcalc::ui
