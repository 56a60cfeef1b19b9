// The calculator's start-up, step for step as harmcalc::ui::StartUp takes it, ending once Form1's
// first frame is on the screen. A separate executable, so the shipped program carries no
// benchmark switch.

#include <cstdio>

#include "first_frame.h"
#include "ui/forms.h"
#include "ui/main_window.h"
#include "ui/qt/qt_toolkit.h"

int main(int argc, char* argv[]) {
    if (!harmcalc::ui::DisplayAvailable()) {
        std::fputs("harmcalc-startup-probe: no display found\n", stderr);
        return harmcalc::bench::kExitNoDisplay;
    }
    harmcalc::ui::Application application(argc, argv);
    harmcalc::ui::Program program;
    harmcalc::ui::MainWindow& form1 = program.Form1();
    const harmcalc::bench::QuitAfterFirstFrame quit(harmcalc::ui::Widget(form1));
    harmcalc::ui::Show(form1);
    return application.Run();
}
