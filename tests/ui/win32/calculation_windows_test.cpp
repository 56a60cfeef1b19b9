// The two calculation windows as a user drives them through the Win32 controls: typed values,
// clicks, keys, the list, the warnings and the end.

#include "calc/display_path.h"
#include "tests/test_names.h"
#include "tests/ui/win32/win32_fixture.h"
#include "tests/ui/window_cases.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::Shown;
using testing_support::Win32WindowTest;

// Texts into boxes Text1 onwards, a result row with this run's separator.
template <std::size_t N>
std::vector<std::string> AsVector(const std::array<std::string, N>& texts) {
    return {texts.begin(), texts.end()};
}

class SingleEndedPasses : public Win32WindowTest,
                          public ::testing::WithParamInterface<cases::SingleEndedPass> {};

TEST_P(SingleEndedPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, AsVector(c.texts));
    Click(form, "Command1");
    EXPECT_EQ(Results(form), cases::WithSeparator(c.results, testing_support::ExpectedSeparator()));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(BoxTexts(form, 5), AsVector(c.texts));  // the boxes keep what was typed
}

INSTANTIATE_TEST_SUITE_P(Form2, SingleEndedPasses, ::testing::ValuesIn(cases::kSingleEndedPasses),
                         harmcalc::testing_support::ByName());

class PushPullPasses : public Win32WindowTest,
                       public ::testing::WithParamInterface<cases::PushPullPass> {};

TEST_P(PushPullPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form3();
    ShowAndSettle(form);
    TypeBoxes(form, AsVector(c.texts));
    const HWND list = ControlWindow(form, "List1");
    if (c.row >= 0) {
        // By mouse, as a user picks a row: scrolled into view, then clicked.
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.row), 0);
        RECT item{};
        ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(c.row),
                               reinterpret_cast<LPARAM>(&item)),
                  LB_ERR);
        const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(list, WM_LBUTTONUP, 0, point);
        ASSERT_EQ(ListIndex(form.ListNamed("List1")), c.row);
    }
    Click(form, "Command1");
    EXPECT_EQ(Results(form), cases::WithSeparator(c.results, testing_support::ExpectedSeparator()));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(ListIndex(form.ListNamed("List1")), c.row);  // the list keeps its selection
}

INSTANTIATE_TEST_SUITE_P(Form3, PushPullPasses, ::testing::ValuesIn(cases::kPushPullPasses),
                         harmcalc::testing_support::ByName());

TEST_F(Win32WindowTest, SingleEndedWindowStartsEmpty) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    EXPECT_EQ(BoxTexts(form, 5), (std::vector<std::string>(5)));
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    EXPECT_EQ(FocusName(form), "Text1");
}

TEST_F(Win32WindowTest, ResultsChangeOnlyOnCalculate) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));

    Click(form, "Command1");
    const auto first = Results(form);
    TypeInto(ControlWindow(form, "Text1"), "120");
    EXPECT_EQ(Results(form), first);
    // Enter in a box starts no pass: no button is a default button.
    Key(VK_RETURN);
    EXPECT_EQ(FocusName(form), "Text1");
    EXPECT_EQ(Results(form), first);

    TypeInto(ControlWindow(form, "Text1"), "100");
    Click(form, "Command1");
    Click(form, "Command1");
    EXPECT_EQ(Results(form), first);
}

TEST_F(Win32WindowTest, EnterStartsNoPassInAFreshWindow) {
    Form& form = program_->Form3();
    ShowAndSettle(form);
    TypeBoxes(form, {"120", "75"});
    Key(VK_RETURN);
    Key(VK_ESCAPE);  // nor is any button a cancel button
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(IsWindowVisible(Window(form)));
}

// On a focused button both keys click it; the focus stays there.
TEST_F(Win32WindowTest, EnterAndSpaceClickAFocusedButton) {
    for (const UINT key : {UINT{VK_RETURN}, UINT{VK_SPACE}}) {
        SCOPED_TRACE(key);
        Form& form = program_->Form2();
        ShowAndSettle(form);
        TypeBoxes(form, {"100", "75", "50", "27", "5"});
        SetFocus(ControlWindow(form, "Command1"));
        Key(key);
        EXPECT_EQ(Results(form), Shown({"2.62", "0.35", "0.52", "2.7"}));
        EXPECT_EQ(FocusName(form), "Command1");
        program_.reset();
        program_ = std::make_unique<Program>();
    }
}

// Tabbing across the buttons leaves none of them the default: Enter in the next box still
// starts nothing.
TEST_F(Win32WindowTest, EnterInABoxAfterTabbingPastTheButtonsStartsNothing) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    SetFocus(ControlWindow(form, "Text4"));
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    ASSERT_EQ(FocusName(form), "Text5");
    Key(VK_RETURN);
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    for (const char* button : {"Command1", "Command2"}) {
        const auto style = GetWindowLongPtrW(ControlWindow(form, button), GWL_STYLE);
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << button;
    }
}

TEST_F(Win32WindowTest, ListReadsNoRowAfterTakingTheFocusWithoutASelection) {
    Form& form = program_->Form3();
    ShowAndSettle(form);
    TypeBoxes(form, {"120", "75", "40"});
    Key(VK_TAB);
    ASSERT_EQ(FocusName(form), "List1");
    EXPECT_EQ(ListIndex(form.ListNamed("List1")), -1);
    Click(form, "Command1");
    EXPECT_EQ(Results(form), Shown({"0", "7.69", "0", "7.69"}));
}

TEST_F(Win32WindowTest, RowsAreChosenByKeyboard) {
    Form& form = program_->Form3();
    ShowAndSettle(form);
    TypeBoxes(form, {"120", "75", "40"});
    Key(VK_TAB);
    const ListBox& list = form.ListNamed("List1");
    Key(VK_HOME);
    EXPECT_EQ(ListIndex(list), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(ListIndex(list), 2);
    Key(VK_END);
    EXPECT_EQ(ListIndex(list), 9);
    EXPECT_GT(SendMessageW(ControlWindow(form, "List1"), LB_GETTOPINDEX, 0, 0), 0);  // scrolled
    Key(VK_TAB);
    EXPECT_EQ(FocusName(form), "Command1");
    Key(VK_SPACE);
    EXPECT_EQ(Results(form), Shown({"1.54", "7.69", "0.77", "7.88"}));
}

TEST_F(Win32WindowTest, ChangingOnlyTheRowKeepsTheThirdHarmonic) {
    Form& form = program_->Form3();
    ShowAndSettle(form);
    TypeBoxes(form, {"80", "50", "30"});
    const HWND list = ControlWindow(form, "List1");
    for (int row = 0; row < 10; ++row) {
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        EXPECT_EQ(Results(form)[1], row == 0 ? "" : Shown({"7.69"})[0]);
        Click(form, "Command1");
        EXPECT_EQ(Results(form)[1], Shown({"7.69"})[0]) << "row " << row;
    }
}

class FailedPasses : public Win32WindowTest,
                     public ::testing::WithParamInterface<cases::FailedPass> {};

// A pass that cannot be shown clears the results, says why in a warning titled with the
// window's caption, and leaves the inputs and the program as they were; the next good pass is
// right.
TEST_P(FailedPasses, ClearTheResultsAndWarn) {
    const auto& c = GetParam();
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    ShowAndSettle(form);
    const std::vector<std::string> good =
        c.push_pull ? std::vector<std::string>{"120", "75", "40"}
                    : std::vector<std::string>{"100", "75", "50", "27", "5"};
    TypeBoxes(form, good);
    Click(form, "Command1");
    ASSERT_FALSE(Results(form)[0].empty());

    TypeBoxes(form, c.texts);
    Click(form, "Command1");
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    ASSERT_EQ(warnings_.size(), 1U);
    EXPECT_EQ(warnings_[0].title, WindowText(Window(form)));
    EXPECT_EQ(warnings_[0].text, c.message);
    EXPECT_EQ(BoxTexts(form, c.texts.size()), c.texts);
    EXPECT_TRUE(IsWindowVisible(Window(form)));

    TypeBoxes(form, good);
    Click(form, "Command1");
    EXPECT_EQ(Results(form), c.push_pull ? Shown({"0", "7.69", "0", "7.69"})
                                         : Shown({"2.62", "0.35", "0.52", "2.7"}));
    EXPECT_EQ(warnings_.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Windows, FailedPasses, ::testing::ValuesIn(cases::kFailedPasses),
                         harmcalc::testing_support::ByName());

// The box itself: modal, owned by the window, titled with its caption, with the warning icon
// and one button. A timer inside its modal loop reads it and answers it.
TEST_F(Win32WindowTest, WarningBoxIsAModalWarningTitledWithTheCaption) {
    SetWarningSink({});
    Form& form = program_->Form2();
    ShowAndSettle(form);
    struct Seen {
        std::string title, text;
        bool owned = false;
        bool icon = false;
        int buttons = 0;
    };
    static Seen seen;
    static HWND owner;
    seen = {};
    owner = Window(form);
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(found) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (box == nullptr)
            return;
        KillTimer(nullptr, timer);
        seen.title = WindowText(box);
        seen.text = WindowText(GetDlgItem(box, 0xFFFF));  // the message box's text
        seen.owned = GetWindow(box, GW_OWNER) == owner;
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const auto style = GetWindowLongPtrW(child, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child))
                seen.icon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
        }
        seen.buttons = GetDlgItem(box, IDOK) != nullptr ? 1 : 0;
        seen.buttons += GetDlgItem(box, IDCANCEL) != nullptr ? 1 : 0;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Click(form, "Command1");  // empty boxes: undefined
    EXPECT_EQ(seen.title, "SE");
    EXPECT_EQ(seen.text, cases::kUndefinedMessage);
    EXPECT_TRUE(seen.owned);
    EXPECT_TRUE(seen.icon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
}

TEST_F(Win32WindowTest, TextBoxesTakeLongPastesUpToTheirLimit) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    const HWND box = ControlWindow(form, "Text1");
    EXPECT_EQ(SendMessageW(box, EM_GETLIMITTEXT, 0, 0), 32767);
    // A paste is cut at the limit, so a huge one cannot freeze the window.
    const std::wstring pasted(100000, L'1');
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
    EXPECT_EQ(GetWindowTextLengthW(box), 32767);
}

TEST_F(Win32WindowTest, ShownValueHoldsTheLastTotal) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(form, "Command1");
    EXPECT_EQ(ShownValue, 2.7F);
}

struct EndCase {
    std::string name;
    bool push_pull;
    bool through_frame;
};

class EndingWindows : public Win32WindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingWindows, EndTheEventLoop) {
    const auto& c = GetParam();
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    ShowAndSettle(form);
    EXPECT_TRUE(EventLoopEndsAfter([&] {
        if (c.through_frame) {
            SendMessageW(Window(form), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            Click(form, "Command2");
        }
    }));
    EXPECT_FALSE(IsWindowVisible(Window(program_->Form1())));
}

INSTANTIATE_TEST_SUITE_P(Windows, EndingWindows,
                         ::testing::Values(EndCase{"SingleEndedExit", false, false},
                                           EndCase{"SingleEndedFrame", false, true},
                                           EndCase{"PushPullExit", true, false},
                                           EndCase{"PushPullFrame", true, true}),
                         harmcalc::testing_support::ByName());

// End ends at once: what is already queued behind "Выход" runs no handler.
TEST_F(Win32WindowTest, NothingRunsAfterExit) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    EXPECT_TRUE(EventLoopEndsAfter([&] {
        PostMessageW(ControlWindow(form, "Command1"), BM_CLICK, 0, 0);
        Click(form, "Command2");
        Click(form, "Command1");
    }));
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    EXPECT_TRUE(warnings_.empty());
}

}  // namespace
}  // namespace harmcalc::ui
