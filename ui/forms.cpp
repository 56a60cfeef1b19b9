#include "ui/forms.h"

#include <QApplication>
#include <cstdio>

#include "ui/main_window.h"
#include "ui/platform.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {

namespace {

Program* current_program = nullptr;

template <class Window>
Window& CreateOnce(std::unique_ptr<Window>& window) {
    if (!window)
        window = std::make_unique<Window>();
    return *window;
}

}  // namespace

Program::Program() {
    Q_ASSERT(current_program == nullptr);
    current_program = this;
}

Program::~Program() {
    current_program = nullptr;
}

Program& Program::Current() {
    Q_ASSERT(current_program != nullptr);
    return *current_program;
}

MainWindow& Program::Form1() {
    return CreateOnce(form1_);
}
SingleEndedWindow& Program::Form2() {
    return CreateOnce(form2_);
}
PushPullWindow& Program::Form3() {
    return CreateOnce(form3_);
}

int StartUp(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fputs(
            "harmcalc: no display found (DISPLAY and WAYLAND_DISPLAY are not set); the "
            "calculator needs a desktop session.\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    PrepareApplication();
    Program program;
    Show(program.Form1());
    return QApplication::exec();
}

}  // namespace harmcalc::ui
