// The two calculation windows through what only the Win32 controls have: the warning box
// itself, the boxes' limit, and nothing run after "Выход". What a user does is checked on every
// backend (behaviour/).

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
