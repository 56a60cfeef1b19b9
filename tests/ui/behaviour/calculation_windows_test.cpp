// The two calculation windows as a user drives them on every backend: typed values, clicks,
// keys, the list, results too wide for their labels, the warnings and the end.

#include "calc/display_path.h"
#include "tests/test_names.h"
#include "tests/ui/window_cases.h"
#include "tests/ui/window_driver.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::Key;
using testing_support::WindowTest;

// Result texts with the separator of this run's regional settings.
template <class Texts>
std::vector<std::string> Shown(const Texts& texts) {
    return cases::WithSeparator(texts, cases::ExpectedSeparator());
}
std::vector<std::string> Shown(std::initializer_list<const char*> texts) {
    return Shown<std::initializer_list<const char*>>(texts);
}

template <std::size_t N>
std::vector<std::string> AsVector(const std::array<std::string, N>& texts) {
    return {texts.begin(), texts.end()};
}

const std::vector<std::string> kNoResults(4);

class SingleEndedPasses : public WindowTest,
                          public ::testing::WithParamInterface<cases::SingleEndedPass> {};

TEST_P(SingleEndedPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form2();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, AsVector(c.texts));
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), Shown(c.results));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(BoxTexts(form, 5), AsVector(c.texts));  // the boxes keep what was typed
}

INSTANTIATE_TEST_SUITE_P(Form2, SingleEndedPasses, ::testing::ValuesIn(cases::kSingleEndedPasses),
                         harmcalc::testing_support::ByName());

class PushPullPasses : public WindowTest,
                       public ::testing::WithParamInterface<cases::PushPullPass> {};

TEST_P(PushPullPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form3();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, AsVector(c.texts));
    const ListBox& list = form.ListNamed("List1");
    if (c.row >= 0) {
        driver_->ClickRow(form, "List1", c.row, {});
        ASSERT_EQ(ListIndex(list), c.row);
    }
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), Shown(c.results));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(ListIndex(list), c.row);  // the list keeps its selection
}

INSTANTIATE_TEST_SUITE_P(Form3, PushPullPasses, ::testing::ValuesIn(cases::kPushPullPasses),
                         harmcalc::testing_support::ByName());

// A result wider than its label shows elided with "…" at its end, the whole value its tooltip,
// its accessible name and what a copy gives; one that fits shows whole. Never a cut text,
// which would read as another number.
class ExtremeResults : public WindowTest,
                       public ::testing::WithParamInterface<cases::SingleEndedPass> {};

TEST_P(ExtremeResults, ShowWholeOrElidedNeverCut) {
    const auto& c = GetParam();
    Form& form = program_->Form2();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, AsVector(c.texts));
    driver_->Click(form, "Command1");
    ASSERT_TRUE(warnings_.empty());
    const std::vector<std::string> values = Shown(c.results);
    const std::vector<std::string> labels = ResultLabels(form);
    static constexpr std::string_view kEllipsis = "…";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i] + " holding " + values[i]);
        const std::string shown = driver_->Text(form, labels[i]);
        EXPECT_TRUE(driver_->TextFits(form, labels[i]));
        const std::optional<std::string> name = driver_->AccessibleName(form, labels[i]);
        if (name) {
            EXPECT_EQ(*name, values[i]);
        }
        EXPECT_EQ(driver_->CopyOfResult(form, labels[i]), values[i]);
        if (shown == values[i]) {
            EXPECT_EQ(driver_->Tooltip(form, labels[i]), "");
            continue;
        }
        ASSERT_TRUE(shown.ends_with(kEllipsis)) << shown;
        const std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
        EXPECT_FALSE(kept.empty());
        EXPECT_TRUE(values[i].starts_with(kept)) << shown;
        EXPECT_EQ(driver_->Tooltip(form, labels[i]), values[i]);
    }
    // A next pass that fits shows whole again, with no tooltip left over.
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), Shown({"2.62", "0.35", "0.52", "2.7"}));
    for (const std::string& label : labels)
        EXPECT_EQ(driver_->Tooltip(form, label), "") << label;
}

INSTANTIATE_TEST_SUITE_P(Form2, ExtremeResults, ::testing::ValuesIn(cases::kExtremePasses),
                         harmcalc::testing_support::ByName());

TEST_F(WindowTest, SingleEndedWindowStartsEmpty) {
    Form& form = program_->Form2();
    driver_->ShowAndActivate(form);
    EXPECT_EQ(BoxTexts(form, 5), (std::vector<std::string>(5)));
    EXPECT_EQ(Results(form), kNoResults);
    EXPECT_EQ(driver_->FocusName(form), "Text1");
}

TEST_F(WindowTest, ResultsChangeOnlyOnCalculate) {
    Form& form = program_->Form2();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    EXPECT_EQ(Results(form), kNoResults);

    driver_->Click(form, "Command1");
    const auto first = Results(form);
    driver_->TypeInto(form, "Text1", "120");
    EXPECT_EQ(Results(form), first);
    // Enter in a box starts no pass: no button is a default button.
    Press(Key::Return);
    Press(Key::KeypadEnter);
    EXPECT_EQ(driver_->FocusName(form), "Text1");
    EXPECT_EQ(Results(form), first);

    driver_->TypeInto(form, "Text1", "100");
    driver_->Click(form, "Command1");
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), first);
}

TEST_F(WindowTest, EnterStartsNoPassInAFreshWindow) {
    Form& form = program_->Form3();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"120", "75"});
    Press(Key::Return);
    Press(Key::Escape);  // nor is any button a cancel button
    EXPECT_EQ(Results(form), kNoResults);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(driver_->Visible(form));
}

// On a focused button Enter, keypad Enter and Space each click it; the focus stays there.
TEST_F(WindowTest, EnterAndSpaceClickAFocusedButton) {
    for (const Key key : {Key::Return, Key::KeypadEnter, Key::Space}) {
        SCOPED_TRACE(static_cast<int>(key));
        Form& form = program_->Form2();
        driver_->ShowAndActivate(form);
        TypeBoxes(form, {"100", "75", "50", "27", "5"});
        driver_->TypeInto(form, "Text4", "27");
        Press(Key::Tab);
        ASSERT_EQ(driver_->FocusName(form), "Command1");
        Press(key);
        EXPECT_EQ(Results(form), Shown({"2.62", "0.35", "0.52", "2.7"}));
        EXPECT_EQ(driver_->FocusName(form), "Command1");
        Restart();
    }
}

// Tabbing across the buttons leaves none of them the default: Enter in the next box still
// starts nothing.
TEST_F(WindowTest, EnterInABoxAfterTabbingPastTheButtonsStartsNothing) {
    Form& form = program_->Form2();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    driver_->TypeInto(form, "Text4", "27");
    Press(Key::Tab);
    Press(Key::Tab);
    Press(Key::Tab);
    ASSERT_EQ(driver_->FocusName(form), "Text5");
    Press(Key::Return);
    EXPECT_EQ(Results(form), kNoResults);
}

TEST_F(WindowTest, ListReadsNoRowAfterTakingTheFocusWithoutASelection) {
    Form& form = program_->Form3();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"120", "75", "40"});
    Press(Key::Tab);
    ASSERT_EQ(driver_->FocusName(form), "List1");
    EXPECT_EQ(ListIndex(form.ListNamed("List1")), -1);
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), Shown({"0", "7.69", "0", "7.69"}));
}

// From the focus tabbed into the empty list, keys and clicks select and clear as in every list
// box of the platform; the pass reads what is left selected.
class ListSelection : public WindowTest, public ::testing::WithParamInterface<cases::ListCase> {};

TEST_P(ListSelection, FollowsTheKeysAndClicks) {
    const auto& c = GetParam();
    Form& form = program_->Form3();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"120", "75", "40"});
    Press(Key::Tab);
    ASSERT_EQ(driver_->FocusName(form), "List1");
    for (const cases::ListStep& step : c.steps) {
        switch (step.action) {
            case cases::ListAction::Up:
                Press(Key::Up);
                break;
            case cases::ListAction::Down:
                Press(Key::Down);
                break;
            case cases::ListAction::Home:
                Press(Key::Home);
                break;
            case cases::ListAction::End:
                Press(Key::End);
                break;
            case cases::ListAction::ControlSpace:
                Press(Key::Space, {.control = true});
                break;
            case cases::ListAction::Click:
                driver_->ClickRow(form, "List1", step.row, {});
                break;
            case cases::ListAction::ControlClick:
                driver_->ClickRow(form, "List1", step.row, {.control = true});
                break;
        }
    }
    EXPECT_EQ(ListIndex(form.ListNamed("List1")), c.selected);
    EXPECT_EQ(driver_->FocusName(form), "List1");
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form)[1], Shown({"7.69"})[0]);
    // With no row the pair is balanced: no even harmonics.
    if (c.selected < 0) {
        EXPECT_EQ(Results(form), Shown({"0", "7.69", "0", "7.69"}));
    } else {
        EXPECT_NE(Results(form)[0], Shown({"0"})[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Form3, ListSelection, ::testing::ValuesIn(cases::kListCases),
                         harmcalc::testing_support::ByName());

TEST_F(WindowTest, RowsAreChosenByKeyboard) {
    Form& form = program_->Form3();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"120", "75", "40"});
    Press(Key::Tab);
    const ListBox& list = form.ListNamed("List1");
    EXPECT_EQ(ListIndex(list), -1);
    Press(Key::Home);
    EXPECT_EQ(ListIndex(list), 0);
    Press(Key::Down);
    Press(Key::Down);
    EXPECT_EQ(ListIndex(list), 2);
    Press(Key::End);
    EXPECT_EQ(ListIndex(list), 9);
    Press(Key::Tab);
    EXPECT_EQ(driver_->FocusName(form), "Command1");
    Press(Key::Space);
    EXPECT_EQ(Results(form), Shown({"1.54", "7.69", "0.77", "7.88"}));
}

TEST_F(WindowTest, ChangingOnlyTheRowKeepsTheThirdHarmonic) {
    Form& form = program_->Form3();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"80", "50", "30"});
    for (int row = 0; row < 10; ++row) {
        driver_->ClickRow(form, "List1", row, {});
        EXPECT_EQ(Results(form)[1], row == 0 ? "" : Shown({"7.69"})[0]);
        driver_->Click(form, "Command1");
        EXPECT_EQ(Results(form)[1], Shown({"7.69"})[0]) << "row " << row;
    }
}

class FailedPasses : public WindowTest, public ::testing::WithParamInterface<cases::FailedPass> {};

// A pass that cannot be shown clears the results, says why in a warning titled with the
// window's caption, and leaves the inputs and the program as they were; the next good pass is
// right.
TEST_P(FailedPasses, ClearTheResultsAndWarn) {
    const auto& c = GetParam();
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    driver_->ShowAndActivate(form);
    const std::vector<std::string> good =
        c.push_pull ? std::vector<std::string>{"120", "75", "40"}
                    : std::vector<std::string>{"100", "75", "50", "27", "5"};
    TypeBoxes(form, good);
    driver_->Click(form, "Command1");
    ASSERT_FALSE(Results(form)[0].empty());

    TypeBoxes(form, c.texts);
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), kNoResults);
    ASSERT_EQ(warnings_.size(), 1U);
    EXPECT_EQ(warnings_[0].title, driver_->Title(form));
    EXPECT_EQ(warnings_[0].text, c.message);
    EXPECT_EQ(BoxTexts(form, c.texts.size()), c.texts);
    EXPECT_TRUE(driver_->Visible(form));

    TypeBoxes(form, good);
    driver_->Click(form, "Command1");
    EXPECT_EQ(Results(form), c.push_pull ? Shown({"0", "7.69", "0", "7.69"})
                                         : Shown({"2.62", "0.35", "0.52", "2.7"}));
    EXPECT_EQ(warnings_.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Windows, FailedPasses, ::testing::ValuesIn(cases::kFailedPasses),
                         harmcalc::testing_support::ByName());

TEST_F(WindowTest, ShownValueHoldsTheLastTotal) {
    Form& form = program_->Form2();
    driver_->ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    driver_->Click(form, "Command1");
    EXPECT_EQ(ShownValue, 2.7F);
}

struct EndCase {
    std::string name;
    bool push_pull;
    bool through_frame;
};

class EndingWindows : public WindowTest, public ::testing::WithParamInterface<EndCase> {};

// "Выход" and the frame's close box both end the program through its own handler; the main
// window stays hidden.
TEST_P(EndingWindows, EndTheEventLoop) {
    const auto& c = GetParam();
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    driver_->ShowAndActivate(form);
    EXPECT_TRUE(driver_->EventLoopEndsAfter([&] {
        if (c.through_frame) {
            driver_->CloseByFrame(form);
        } else {
            driver_->Click(form, "Command2");
        }
    }));
    EXPECT_FALSE(driver_->Visible(program_->Form1()));
}

INSTANTIATE_TEST_SUITE_P(Windows, EndingWindows,
                         ::testing::Values(EndCase{"SingleEndedExit", false, false},
                                           EndCase{"SingleEndedFrame", false, true},
                                           EndCase{"PushPullExit", true, false},
                                           EndCase{"PushPullFrame", true, true}),
                         harmcalc::testing_support::ByName());

}  // namespace
}  // namespace harmcalc::ui
