// The two calculation windows as a user drives them through the Win32 controls: typed values,
// clicks, keys, the list, the warnings and the end.

#include "calc/display_path.h"
#include "tests/test_names.h"
#include "tests/ui/win32/win32_fixture.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::Shown;
using testing_support::Win32WindowTest;

struct SingleEndedCase {
    std::string name;
    std::vector<std::string> texts;  // Text1 to Text5
    std::vector<std::string> results;
};

class SingleEndedPasses : public Win32WindowTest,
                          public ::testing::WithParamInterface<SingleEndedCase> {};

TEST_P(SingleEndedPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, c.texts);
    Click(form, "Command1");
    EXPECT_EQ(Results(form), c.results);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(BoxTexts(form, 5), c.texts);  // the boxes keep what was typed
}

INSTANTIATE_TEST_SUITE_P(
    Form2, SingleEndedPasses,
    ::testing::Values(
        SingleEndedCase{
            "Typical", {"100", "75", "50", "27", "5"}, Shown({"2.62", "0.35", "0.52", "2.7"})},
        SingleEndedCase{
            "Second", {"120", "90", "55", "25", "2"}, Shown({"4.92", "3.28", "1.09", "6.01"})},
        SingleEndedCase{
            "BottomToTop", {"5", "27", "50", "75", "100"}, Shown({"2.62", "0.35", "0.52", "2.7"})},
        SingleEndedCase{"Linear", {"100", "75", "50", "25", "0"}, Shown({"0", "0", "0", "0"})},
        SingleEndedCase{
            "AboveHundred", {"10", "6", "7", "13", "0"}, Shown({"100", "400", "200", "458.26"})},
        SingleEndedCase{"TextsReadAsNumbers",
                        {" 100", "75mA", "5E1", "2 7", "5.0.1"},
                        Shown({"2.62", "0.35", "0.52", "2.7"})}),
    harmcalc::testing_support::ByName());

struct PushPullCase {
    std::string name;
    std::vector<std::string> texts;
    int row;  // -1: no row selected
    std::vector<std::string> results;
};

class PushPullPasses : public Win32WindowTest,
                       public ::testing::WithParamInterface<PushPullCase> {};

TEST_P(PushPullPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form3();
    ShowAndSettle(form);
    TypeBoxes(form, c.texts);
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
        ASSERT_EQ(ListIndex(program_->Form3().ListNamed("List1")), c.row);
    }
    Click(form, "Command1");
    EXPECT_EQ(Results(form), c.results);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(ListIndex(form.ListNamed("List1")), c.row);  // the list keeps its selection
}

const std::vector<std::string> kArm = {"120", "75", "40"};

INSTANTIATE_TEST_SUITE_P(
    Form3, PushPullPasses,
    ::testing::Values(
        PushPullCase{"RowThree", kArm, 2, Shown({"0.46", "7.69", "0.23", "7.71"})},
        PushPullCase{"NoRow", kArm, -1, Shown({"0", "7.69", "0", "7.69"})},
        PushPullCase{"RowTen", kArm, 9, Shown({"1.54", "7.69", "0.77", "7.88"})},
        PushPullCase{"RowFive", {"80", "50", "30"}, 4, Shown({"0.58", "7.69", "0.58", "7.73"})}),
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

struct FailedPassCase {
    std::string name;
    bool push_pull;
    std::vector<std::string> texts;
    std::string message;
};

class FailedPasses : public Win32WindowTest,
                     public ::testing::WithParamInterface<FailedPassCase> {};

const std::string kUndefined = "Коэффициенты не определены: амплитуда первой гармоники равна нулю.";
const std::string kOutOfRange =
    "Коэффициенты не определены: значения выходят за допустимый диапазон.";

// A pass that cannot be shown clears the results, says why in a warning titled with the
// window's caption, and leaves the inputs and the program as they were; the next good pass is
// right.
TEST_P(FailedPasses, ClearTheResultsAndWarn) {
    const auto& c = GetParam();
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    ShowAndSettle(form);
    const std::vector<std::string> good =
        c.push_pull ? kArm : std::vector<std::string>{"100", "75", "50", "27", "5"};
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

INSTANTIATE_TEST_SUITE_P(
    Windows, FailedPasses,
    ::testing::Values(
        FailedPassCase{"SingleEndedEmpty", false, {"", "", "", "", ""}, kUndefined},
        FailedPassCase{"SingleEndedAllEqual", false, {"10", "10", "10", "10", "10"}, kUndefined},
        FailedPassCase{
            "SingleEndedBeyondDouble", false, {"1e400", "75", "50", "27", "5"}, kOutOfRange},
        FailedPassCase{
            "SingleEndedBeyondSingle", false, {"3e-30", "0", "1e10", "0", "0"}, kOutOfRange},
        FailedPassCase{
            "SingleEndedBeyondRounding", false, {"3e-30", "0", "1e4", "0", "0"}, kOutOfRange},
        FailedPassCase{"PushPullEmpty", true, {"", "", ""}, kUndefined},
        FailedPassCase{"PushPullOverflow", true, {"1.7e308", "1e308", "0"}, kOutOfRange},
        FailedPassCase{"PushPullHugeDigits", true, {std::string(400, '9'), "1", "1"}, kOutOfRange}),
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
    EXPECT_EQ(seen.text, kUndefined);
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
