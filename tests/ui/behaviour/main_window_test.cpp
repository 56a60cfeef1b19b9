// The main window and the program's one-way road from it, as a user takes it on every backend.

#include "ui/main_window.h"
#include "tests/test_names.h"
#include "tests/ui/window_cases.h"
#include "tests/ui/window_driver.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using testing_support::Key;
using testing_support::WindowTest;

class MainWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        driver_->ShowAndActivate(program_->Form1());
    }
    Form& main() { return program_->Form1(); }
};

TEST_F(MainWindowTest, StartsAloneWithTheFocusOnSingleEnded) {
    EXPECT_TRUE(driver_->Visible(main()));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
    EXPECT_EQ(driver_->FocusName(main()), "Command1");
}

struct ChoiceCase {
    std::string name;
    const char* button;
    bool push_pull;
};
using harmcalc::testing_support::PrintTo;

class OneWayChoice : public MainWindowTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The main window hides, the chosen window shows with the focus on its first box, and after
// the loop has run on for a while nothing has come back and the program still runs: the main
// window was hidden, not closed.
TEST_P(OneWayChoice, HidesTheMainWindowForGood) {
    const auto& c = GetParam();
    driver_->Click(main(), c.button);
    EXPECT_FALSE(driver_->Visible(main()));
    EXPECT_EQ(program_->HasForm2(), !c.push_pull);
    EXPECT_EQ(program_->HasForm3(), c.push_pull);
    Form& chosen = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    driver_->ShowAndActivate(chosen);  // already shown: waits until it is active
    EXPECT_TRUE(driver_->Visible(chosen));
    EXPECT_EQ(driver_->FocusName(chosen), "Text1");

    EXPECT_TRUE(driver_->EventLoopRunsOnAfter([] {}, 300));
    EXPECT_FALSE(driver_->Visible(main()));
    EXPECT_TRUE(driver_->Visible(chosen));
}

INSTANTIATE_TEST_SUITE_P(Form1, OneWayChoice,
                         ::testing::Values(ChoiceCase{"SingleEnded", "Command1", false},
                                           ChoiceCase{"PushPull", "Command2", true}),
                         harmcalc::testing_support::ByName());

TEST_F(MainWindowTest, ExitEndsTheProgramWithoutAnotherWindow) {
    EXPECT_TRUE(driver_->EventLoopEndsAfter([this] { driver_->Click(main(), "Command3"); }));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
}

TEST_F(MainWindowTest, ClosingTheFrameEndsTheProgram) {
    EXPECT_TRUE(driver_->EventLoopEndsAfter([this] { driver_->CloseByFrame(main()); }));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
}

// Start, "PP" by keyboard, three values typed, a row by keyboard, "Рассчитать" by Enter, the
// labels, "Выход".
TEST_F(MainWindowTest, WholeRunAsAUserDoesIt) {
    Press(Key::Tab);
    ASSERT_EQ(driver_->FocusName(main()), "Command2");
    Press(Key::Space);
    Form& push_pull = program_->Form3();
    driver_->ShowAndActivate(push_pull);
    EXPECT_FALSE(driver_->Visible(main()));
    ASSERT_EQ(driver_->FocusName(push_pull), "Text1");
    for (const char* text : {"120", "75", "40"}) {
        driver_->TypeAtTheFocus(text);
        Press(Key::Tab);
    }
    ASSERT_EQ(driver_->FocusName(push_pull), "List1");
    Press(Key::Home);
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Tab);
    Press(Key::Return);
    EXPECT_EQ(Results(push_pull),
              cases::WithSeparator(std::vector<std::string>{"0.46", "7.69", "0.23", "7.71"},
                                   cases::ExpectedSeparator()));
    EXPECT_TRUE(warnings_.empty());

    EXPECT_TRUE(driver_->EventLoopEndsAfter([&] { driver_->Click(push_pull, "Command2"); }));
    EXPECT_FALSE(driver_->Visible(main()));
}

}  // namespace
}  // namespace harmcalc::ui
