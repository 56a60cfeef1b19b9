#include "ui/forms.h"

#include <cassert>

#include "ui/main_window.h"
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
    assert(current_program == nullptr);
    current_program = this;
}

Program::~Program() {
    current_program = nullptr;
}

Program& Program::Current() {
    assert(current_program != nullptr);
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
    Application application(argc, argv);
    Program program;
    Show(program.Form1());
    return application.Run();
}

}  // namespace harmcalc::ui
