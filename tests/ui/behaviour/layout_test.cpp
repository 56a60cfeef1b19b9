// Each window against its table on every backend: its title, client area and controls, their
// places and sizes in twips, what they show, and the order of the focus, also after a resize.

#include "tests/test_names.h"
#include "tests/ui/window_cases.h"
#include "tests/ui/window_driver.h"

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::Key;
using testing_support::Place;
using testing_support::WindowTest;

Place Expected(const cases::Control& control) {
    return {control.left, control.top, control.width, control.height};
}

class Layout : public WindowTest, public ::testing::WithParamInterface<cases::Window> {
  protected:
    // Tab (or Shift+Tab) once round to where the focus started: the names it visits.
    std::vector<std::string> FocusRound(Form& form, bool backward) {
        std::vector<std::string> visited;
        const std::size_t steps = GetParam().focus_order.size();
        for (std::size_t i = 0; i <= steps; ++i) {
            visited.push_back(driver_->FocusName(form));
            if (i < steps)
                Press(Key::Tab, {.shift = backward});
        }
        return visited;
    }
};

TEST_P(Layout, PlacesEveryControlAsItsTableSays) {
    const cases::Window& expected = GetParam();
    Form& form = Open(expected.name);
    driver_->ShowAndActivate(form);
    EXPECT_EQ(driver_->Title(form), expected.caption);
    EXPECT_EQ(driver_->ClientArea(form), (Place{0, 0, expected.width, expected.height}));
    EXPECT_EQ(driver_->ChildCount(form), static_cast<int>(expected.controls.size()));
    for (const cases::Control& control : expected.controls) {
        SCOPED_TRACE(control.name);
        EXPECT_EQ(driver_->PlaceOf(form, control.name), Expected(control));
        if (control.caption != nullptr) {
            EXPECT_EQ(driver_->Text(form, control.name), control.caption);
        }
        // No caption carries an access key.
        EXPECT_EQ(driver_->Text(form, control.name).find('&'), std::string::npos);
    }
}

TEST_P(Layout, FocusStartsOnTheFirstControlAndTabFollowsTheTabIndex) {
    const cases::Window& expected = GetParam();
    Form& form = Open(expected.name);
    driver_->ShowAndActivate(form);
    ASSERT_EQ(driver_->FocusName(form), expected.focus_order.front());
    std::vector<std::string> cycle = expected.focus_order;
    cycle.push_back(expected.focus_order.front());  // and round to the first again
    EXPECT_EQ(FocusRound(form, false), cycle);
    // Shift+Tab goes the same way back.
    std::reverse(cycle.begin(), cycle.end());
    EXPECT_EQ(FocusRound(form, true), cycle);
}

// Wider and lower, then narrower and higher: every control keeps its whole place and size.
TEST_P(Layout, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
    const cases::Window& expected = GetParam();
    Form& form = Open(expected.name);
    driver_->ShowAndActivate(form);
    const Place frame = driver_->Frame(form);
    for (const auto& [width, height] : {std::pair{frame.width * 2, frame.height / 2},
                                        std::pair{frame.width / 2, frame.height * 2}}) {
        driver_->ResizeFrame(form, width, height);
        ASSERT_NE(driver_->Frame(form), frame);
        for (const cases::Control& control : expected.controls) {
            EXPECT_EQ(driver_->PlaceOf(form, control.name), Expected(control))
                << control.name << " in a frame of " << width << " x " << height;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Layout, ::testing::ValuesIn(cases::kWindows),
                         harmcalc::testing_support::ByName());

}  // namespace
}  // namespace harmcalc::ui
