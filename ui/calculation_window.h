#pragma once
// What the single-ended and the push-pull windows share: "Рассчитать" hands its ordinates to one
// display path, "Выход" and the frame's close end the program.
//
//   box texts -> FieldValue -> Ordinates -> WritePass -> four result captions, or a warning

#include <array>

#include "calc/harmonics.h"
#include "ui/toolkit.h"

namespace harmcalc::ui {

class CalculationWindow : public Form {
  public:
    explicit CalculationWindow(const FormLayout& layout);

  protected:
    // Shows the four coefficients of a pass in Label9 to Label12, or, when they cannot be
    // formed or shown, clears those labels and says why.
    void ShowPass(const Ordinates& ordinates);

  private:
    std::array<Label*, 4> result_labels_{};
};

}  // namespace harmcalc::ui
