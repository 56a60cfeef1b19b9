#include "ui/single_ended_window.h"

#include <array>

#include "calc/field_value.h"
#include "common/captions.h"

namespace harmcalc::ui {

namespace {

using enum ControlKind;
using enum ControlRole;
constexpr double kPoints = 9.75;

constexpr std::array kControls = {
    ControlLayout{"Label1", Label, "Iamax (mA)", 240, 360, 1215, 255, 0, kPoints},
    ControlLayout{"Text1", TextBox, "", 1680, 240, 735, 405, 4, kPoints},
    ControlLayout{"Label2", Label, "Ia1 (mA)", 240, 960, 1215, 255, 1, kPoints},
    ControlLayout{"Text2", TextBox, "", 1680, 840, 735, 405, 5, kPoints},
    ControlLayout{"Label13", Label, "Ia0 (mA)", 240, 1560, 1215, 255, 18, kPoints},
    ControlLayout{"Text3", TextBox, "", 1680, 1440, 735, 405, 6, kPoints},
    ControlLayout{"Label3", Label, "Ia2 (mA)", 240, 2160, 1215, 255, 2, kPoints},
    ControlLayout{"Text4", TextBox, "", 1680, 2040, 735, 405, 7, kPoints},
    ControlLayout{"Label4", Label, "Iamin (mA)", 240, 2760, 1215, 255, 3, kPoints},
    ControlLayout{"Text5", TextBox, "", 1680, 2640, 735, 405, 19, kPoints},
    ControlLayout{"Command1", CommandButton, "Рассчитать", 2880, 360, 1455, 375, 8, kPoints},
    ControlLayout{"Label5", Label, kResultCaptions[0], 2640, 1080, 855, 255, 9, kPoints},
    ControlLayout{"Label9", Label, "", 3720, 1080, 735, 255, 14, kPoints, Result},
    ControlLayout{"Label6", Label, kResultCaptions[1], 2640, 1560, 855, 255, 10, kPoints},
    ControlLayout{"Label10", Label, "", 3720, 1560, 735, 255, 15, kPoints, Result},
    ControlLayout{"Label7", Label, kResultCaptions[2], 2640, 2040, 855, 255, 11, kPoints},
    ControlLayout{"Label11", Label, "", 3720, 2040, 735, 255, 16, kPoints, Result},
    ControlLayout{"Label8", Label, kResultCaptions[3], 2640, 2520, 855, 255, 12, kPoints},
    ControlLayout{"Label12", Label, "", 3720, 2520, 735, 255, 17, kPoints, Result},
    ControlLayout{"Command2", CommandButton, "Выход", 1560, 3480, 1215, 375, 13, kPoints},
};

// Which label names which control.
constexpr std::array kTitles = {
    TitleLayout{"Label1", "Text1"},   TitleLayout{"Label2", "Text2"},
    TitleLayout{"Label13", "Text3"},  TitleLayout{"Label3", "Text4"},
    TitleLayout{"Label4", "Text5"},   TitleLayout{"Label5", "Label9"},
    TitleLayout{"Label6", "Label10"}, TitleLayout{"Label7", "Label11"},
    TitleLayout{"Label8", "Label12"},
};

constexpr FormLayout kLayout{"Form2", "SE", 4680, 4110, kControls, kTitles};

}  // namespace

SingleEndedWindow::SingleEndedWindow()
    : CalculationWindow(kLayout),
      boxes_{&TextBoxNamed("Text1"), &TextBoxNamed("Text2"), &TextBoxNamed("Text3"),
             &TextBoxNamed("Text4"), &TextBoxNamed("Text5")} {
    OnClick(ButtonNamed("Command1"), [this] { CalculateClick(); });
}

void SingleEndedWindow::CalculateClick() {
    // All five boxes are read, in order, before any arithmetic.
    Ordinates ordinates;
    ordinates.Iamax = FieldValue(Text(*boxes_[0]));
    ordinates.Ia1 = FieldValue(Text(*boxes_[1]));
    ordinates.Ia0 = FieldValue(Text(*boxes_[2]));
    ordinates.Ia2 = FieldValue(Text(*boxes_[3]));
    ordinates.Iamin = FieldValue(Text(*boxes_[4]));
    ShowPass(ordinates);
}

}  // namespace harmcalc::ui
