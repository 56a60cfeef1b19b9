#pragma once
// One fixture for every Win32 window test: a fresh set of windows for each test, warnings
// recorded instead of shown, and the user's keys and clicks delivered as the window system
// delivers them: keys through the same dialog manager step as the event loop, clicks as
// BM_CLICK, typing as WM_CHAR.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms.h"
#include "ui/win32/win32_toolkit.h"

namespace harmcalc::ui::testing_support {

struct RecordedWarning {
    std::string title;
    std::string text;
};

// The Application of the test process, made by main.
Application& TheApplication();
void SetTheApplication(Application* application);

class Win32WindowTest : public ::testing::Test {
  public:
    // Handles every message waiting in the queue.
    static void Pump();
    // Runs the event loop with action as its first event; true when End stopped it before a
    // guard of ten seconds did.
    static bool EventLoopEndsAfter(const std::function<void()>& action);

  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a window and lets it settle, as a user would find it.
    static void ShowAndSettle(Form& form);

    // Types into a box as a user would: the box takes the focus, its text is selected and
    // replaced key by key.
    static void TypeInto(HWND box, const std::string& text);
    // Types texts into Text1, Text2, ... in turn.
    static void TypeBoxes(Form& form, const std::vector<std::string>& texts);
    static std::vector<std::string> BoxTexts(Form& form, std::size_t count);
    static void Click(HWND button);
    static void Click(Form& form, const char* button) { Click(ControlWindow(form, button)); }
    // A key pressed and released on the focused control, through the loop's dialog manager.
    static void Key(UINT key, bool shift = false);
    // The four result captions, Label9 to Label12.
    static std::vector<std::string> Results(Form& form);
    // The layout name of the control with the focus in form.
    static std::string FocusName(const Form& form);
    std::unique_ptr<Program> program_;
    std::vector<RecordedWarning> warnings_;
};

// The separator the program should write under this process's regional settings.
std::string ExpectedSeparator();
// Result texts with that separator.
std::vector<std::string> Shown(std::initializer_list<const char*> texts);

// The name a screen reader announces for a control, through the platform's accessibility
// services.
std::string AccessibleName(HWND control);
// Whether this system's accessibility services give the names set through them (Wine's do not
// yet: they keep to the neighbouring label).
bool AnnotatedNamesAreAnnounced();

}  // namespace harmcalc::ui::testing_support
