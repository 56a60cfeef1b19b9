#include "ui/push_pull_window.h"

#include <array>

#include "calc/field_value.h"
#include "calc/push_pull.h"
#include "common/captions.h"

namespace harmcalc::ui {

namespace {

using enum ControlKind;
using enum ControlRole;
constexpr double kPoints = 9.75;
constexpr double kExitPoints = 12.0;

constexpr std::array kControls = {
    ControlLayout{"Label1", Label, "Iamax (mA)", 240, 360, 1215, 255, 0, kPoints},
    ControlLayout{"Text1", TextBox, "", 1680, 240, 735, 405, 1, kPoints},
    ControlLayout{"Label2", Label, "Ia1 (mA)", 240, 960, 1215, 255, 2, kPoints},
    ControlLayout{"Text2", TextBox, "", 1680, 840, 735, 405, 3, kPoints},
    ControlLayout{"Label13", Label, "Ia0 (mA)", 240, 1560, 1215, 255, 4, kPoints},
    ControlLayout{"Text3", TextBox, "", 1680, 1440, 735, 405, 5, kPoints},
    ControlLayout{"List1", ListBox, "", 840, 3120, 615, 1035, 6, kDefaultFont},
    ControlLayout{"Command1", CommandButton, "Рассчитать", 2880, 360, 1695, 375, 7, kPoints},
    ControlLayout{"Command2", CommandButton, "Выход", 3120, 3720, 1095, 375, 8, kExitPoints},
    ControlLayout{"Label5", Label, kResultCaptions[0], 2760, 1080, 855, 255, 9, kPoints},
    ControlLayout{"Label9", Label, "", 3840, 1080, 735, 255, 10, kPoints, Result},
    ControlLayout{"Label6", Label, kResultCaptions[1], 2760, 1680, 855, 255, 11, kPoints},
    ControlLayout{"Label10", Label, "", 3840, 1680, 735, 255, 12, kPoints, Result},
    ControlLayout{"Label7", Label, kResultCaptions[2], 2760, 2280, 855, 255, 13, kPoints},
    ControlLayout{"Label11", Label, "", 3840, 2280, 735, 255, 14, kPoints, Result},
    ControlLayout{"Label8", Label, kResultCaptions[3], 2760, 2880, 855, 255, 15, kPoints},
    ControlLayout{"Label12", Label, "", 3840, 2880, 735, 255, 16, kPoints, Result},
    ControlLayout{"Label3", Label, "Коэффициент", 480, 2160, 1575, 255, 17, kPoints},
    ControlLayout{"Label4", Label, " асимметрии (%)", 360, 2640, 1935, 255, 18, kPoints},
};

// Which label names which control.
constexpr std::array kTitles = {
    TitleLayout{"Label1", "Text1"},
    TitleLayout{"Label2", "Text2"},
    TitleLayout{"Label13", "Text3"},
    // The list's title stands on two lines above it; a screen reader gets it whole.
    TitleLayout{"Label3", "List1", "Коэффициент асимметрии (%)"},
    TitleLayout{"Label5", "Label9"},
    TitleLayout{"Label6", "Label10"},
    TitleLayout{"Label7", "Label11"},
    TitleLayout{"Label8", "Label12"},
};

constexpr FormLayout kLayout{"Form3", "PP", 4905, 4710, kControls, kTitles};

}  // namespace

PushPullWindow::PushPullWindow()
    : CalculationWindow(kLayout),
      list_(ListNamed("List1")),
      boxes_{&TextBoxNamed("Text1"), &TextBoxNamed("Text2"), &TextBoxNamed("Text3")} {
    SetRows(list_, kAsymmetryRows);
    OnClick(ButtonNamed("Command1"), [this] { CalculateClick(); });
}

void PushPullWindow::CalculateClick() {
    // The list is read before any box.
    const double asymmetry = AsymmetryFromRow(ListIndex(list_));
    const double Iamax = FieldValue(Text(*boxes_[0]));
    const double Ia1 = FieldValue(Text(*boxes_[1]));
    const double Ia0 = FieldValue(Text(*boxes_[2]));
    ShowPass(PushPullOrdinates(Iamax, Ia1, Ia0, asymmetry));
}

}  // namespace harmcalc::ui
