// The main window and the program's one-way road from it, through the Win32 controls.

#include "ui/main_window.h"
#include "tests/test_names.h"
#include "tests/ui/win32/win32_fixture.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using testing_support::Shown;
using testing_support::Win32WindowTest;

class MainWindowTest : public Win32WindowTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, since program_ is used on the next line.
        Win32WindowTest::SetUp();
        ShowAndSettle(program_->Form1());
    }
    Form& main() { return program_->Form1(); }
};

TEST_F(MainWindowTest, StartsAloneWithTheFocusOnSingleEnded) {
    EXPECT_TRUE(IsWindowVisible(Window(main())));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
    EXPECT_EQ(FocusName(main()), "Command1");
}

struct ChoiceCase {
    std::string name;
    const char* button;
    bool push_pull;
};

class OneWayChoice : public MainWindowTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The main window hides, the chosen window shows with the focus on its first box, and after
// the loop has run on for a while nothing has come back and the program still runs.
TEST_P(OneWayChoice, HidesTheMainWindowForGood) {
    const auto& c = GetParam();
    Click(main(), c.button);
    EXPECT_FALSE(IsWindowVisible(Window(main())));
    // Asked before Form2() or Form3() is called below: other tests open those windows through the
    // same accessors without any choice in the main window.
    EXPECT_EQ(program_->HasForm2(), !c.push_pull);
    EXPECT_EQ(program_->HasForm3(), c.push_pull);
    // The cast makes the conditional yield a Form& whichever window was chosen.
    Form& chosen = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    EXPECT_TRUE(IsWindowVisible(Window(chosen)));
    EXPECT_EQ(GetActiveWindow(), Window(chosen));
    EXPECT_EQ(FocusName(chosen), "Text1");

    // The timer callback is a plain function pointer, so its lambda cannot capture; a static is
    // within its reach without that. It is reset on the next line because the same test body runs
    // once for each choice.
    static bool ran_on = false;
    ran_on = false;
    // With no window the system chooses the timer's id and passes it to the callback, which needs
    // it to stop the timer. After 300 ms the callback notes whether the program was still running
    // and then ends it, so that Run() returns. Had the program ended earlier, ran_on would stay
    // false.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        ran_on = !Ended();
        End();
    });
    EXPECT_EQ(testing_support::TheApplication().Run(), 0);
    EXPECT_TRUE(ran_on);
    EXPECT_FALSE(IsWindowVisible(Window(main())));
    EXPECT_TRUE(IsWindowVisible(Window(chosen)));
}

INSTANTIATE_TEST_SUITE_P(Form1, OneWayChoice,
                         ::testing::Values(ChoiceCase{"SingleEnded", "Command1", false},
                                           ChoiceCase{"PushPull", "Command2", true}),
                         harmcalc::testing_support::ByName());

TEST_F(MainWindowTest, ExitEndsTheProgramWithoutAnotherWindow) {
    EXPECT_TRUE(EventLoopEndsAfter([this] { Click(main(), "Command3"); }));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
}

TEST_F(MainWindowTest, ClosingTheFrameEndsTheProgram) {
    // Posted rather than sent, so the close request passes through the message queue as a click on
    // the frame's button would.
    EXPECT_TRUE(EventLoopEndsAfter([this] { PostMessageW(Window(main()), WM_CLOSE, 0, 0); }));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
}

// Start, "PP" by keyboard, three values typed, a row, "Рассчитать", the labels, "Выход".
TEST_F(MainWindowTest, WholeRunAsAUserDoesIt) {
    Key(VK_TAB);
    ASSERT_EQ(FocusName(main()), "Command2");
    Key(VK_SPACE);
    Form& push_pull = program_->Form3();
    EXPECT_FALSE(IsWindowVisible(Window(main())));
    ASSERT_EQ(FocusName(push_pull), "Text1");
    for (const char* text : {"120", "75", "40"}) {
        // Characters go to whichever control has the focus, so the Tab after each value also
        // checks the order of the boxes: three values must lead to List1.
        for (const wchar_t unit : Widen(text))
            SendMessageW(GetFocus(), WM_CHAR, unit, 1);
        Key(VK_TAB);
    }
    ASSERT_EQ(FocusName(push_pull), "List1");
    // Home selects the first row and the two Down keys move on to the third, "3".
    Key(VK_HOME);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_TAB);
    Key(VK_RETURN);
    EXPECT_EQ(Results(push_pull), Shown({"0.46", "7.69", "0.23", "7.71"}));
    EXPECT_TRUE(warnings_.empty());

    EXPECT_TRUE(EventLoopEndsAfter([&] { Click(push_pull, "Command2"); }));
    EXPECT_FALSE(IsWindowVisible(Window(main())));
}

}  // namespace
}  // namespace harmcalc::ui
