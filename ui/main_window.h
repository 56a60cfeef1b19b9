#pragma once
// Form1, the start-up window: "SE" or "PP" leads one way to a calculation window, "Выход" ends
// the program.

#include "ui/toolkit.h"

namespace harmcalc::ui {

class MainWindow : public Form {
  public:
    MainWindow();

  private:
    static void SingleEndedClick();  // Command1, "SE"
    static void PushPullClick();     // Command2, "PP"
};

}  // namespace harmcalc::ui
