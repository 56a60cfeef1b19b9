#include "ui/main_window.h"

#include <array>

#include "ui/forms.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {

namespace {

using enum ControlKind;
constexpr double kButtonPoints = 12.0;
constexpr double kFooterPoints = 9.75;

constexpr std::array kControls = {
    ControlLayout{"Command1", CommandButton, "SE", 240, 600, 1335, 615, 0, kButtonPoints},
    ControlLayout{"Command2", CommandButton, "PP", 5160, 600, 1455, 615, 1, kButtonPoints},
    ControlLayout{"Command3", CommandButton, "Выход", 2520, 3720, 1695, 495, 2, kButtonPoints},
    // The footer stands centred under the emblem and "Выход".
    ControlLayout{"Label1", Label, "Пять ординат · 1.00", 2160, 4680, 2415, 255, 3, kFooterPoints,
                  ControlRole::Caption, true},
    // The picture's own size, 190 x 196 pixels: neither stretched nor cut.
    ControlLayout{"Image1", Image, "emblem.jpg", 1920, 360, 2850, 2940, kNoTabIndex, kDefaultFont},
};

constexpr FormLayout kLayout{"Form1", "Расчёт коэффициента гармоник", 6960, 5205, kControls, {}};

}  // namespace

MainWindow::MainWindow() : Form(kLayout) {
    OnClick(ButtonNamed("Command1"), &MainWindow::SingleEndedClick);
    OnClick(ButtonNamed("Command2"), &MainWindow::PushPullClick);
    OnClick(ButtonNamed("Command3"), [] { End(); });
    // Before any choice no other window exists, so closing this one ends the program.
    OnFrameClose(*this, [] { End(); });
}

void MainWindow::SingleEndedClick() {
    // Hidden first, then the calculation window; nothing shows this window again.
    Hide(Form1());
    Show(Form2());
}

void MainWindow::PushPullClick() {
    Hide(Form1());
    Show(Form3());
}

}  // namespace harmcalc::ui
