// The calculator's start-up as harmcalc::ui::StartUp takes it, ending through End once Form1 and
// its controls are first painted. A separate executable, so the shipped program carries no
// benchmark switch; it watches Form1 through a window subclass and changes nothing else.

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "bench/windows/first_paint.h"
#include "common/std_descriptors.h"
#include "ui/forms.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_toolkit.h"

namespace {

LRESULT CALLBACK EndAfterFirstPaint(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR id, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
    if (message == WM_PAINT) {
        RemoveWindowSubclass(window, EndAfterFirstPaint, id);
        harmcalc::bench::FinishFirstFrame(window);
        harmcalc::ui::End();
    }
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    harmcalc::ReopenClosedStandardDescriptors();
    harmcalc::ui::Application application(argc, argv);
    harmcalc::ui::Program program;
    harmcalc::ui::MainWindow& form1 = program.Form1();
    SetWindowSubclass(harmcalc::ui::Window(form1), EndAfterFirstPaint, 1, 0);
    harmcalc::bench::FailWithoutFrame();
    harmcalc::ui::Show(form1);
    return application.Run();
}
