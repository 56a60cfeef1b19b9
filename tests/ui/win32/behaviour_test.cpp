// The Win32 controls where the standard ones alone would not behave as the program needs: the
// list's row cleared by Ctrl+click and Ctrl+Space and its first Down, a result too wide for its
// label cut visibly and whole everywhere else, the focus kept across activation and the warning
// box, names that follow a result's value, and the decimal separator looked up once.

#include <array>
#include <string>
#include <vector>

#include "common/regional.h"
#include "tests/ui/win32/win32_fixture.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"
// After windows.h, which it builds on.
#include <commctrl.h>

namespace harmcalc::ui {
namespace {

using testing_support::Win32WindowTest;

class ListBehaviour : public Win32WindowTest {
  protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        ShowAndSettle(program_->Form3());
        list_ = ControlWindow(program_->Form3(), "List1");
        SetFocus(list_);
        Pump();
    }

    [[nodiscard]] int Selected() const { return ListIndex(program_->Form3().ListNamed("List1")); }

    // A key with Ctrl held, through the loop's dialog manager as the user's would come.
    static void ControlKey(UINT key) {
        std::array<BYTE, 256> keys{};
        GetKeyboardState(keys.data());
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys.data());
        Key(key);
        GetKeyboardState(keys.data());
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys.data());
    }

    void ClickRow(int row, bool control) const {
        RECT rect{};
        SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rect));
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        const WPARAM flags = MK_LBUTTON | (control ? MK_CONTROL : 0);
        SendMessageW(list_, WM_LBUTTONDOWN, flags, point);
        SendMessageW(list_, WM_LBUTTONUP, flags & ~static_cast<WPARAM>(MK_LBUTTON), point);
        Pump();
    }

    HWND list_ = nullptr;
};

TEST_F(ListBehaviour, FirstDownOnTheEmptyListSelectsTheFirstRow) {
    ASSERT_EQ(Selected(), -1);
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), 0);
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), 1);
}

TEST_F(ListBehaviour, ControlSpaceClearsTheRowAndTakesItAgain) {
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    ASSERT_EQ(Selected(), 2);
    ControlKey(VK_SPACE);
    EXPECT_EQ(Selected(), -1);
    ControlKey(VK_SPACE);
    EXPECT_EQ(Selected(), 2);
    // Space alone changes nothing.
    Key(VK_SPACE);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(ListBehaviour, ControlClickClearsTheSelectedRowAndSelectsAnother) {
    ClickRow(3, false);
    ASSERT_EQ(Selected(), 3);
    ClickRow(3, true);
    EXPECT_EQ(Selected(), -1);
    ClickRow(1, true);
    EXPECT_EQ(Selected(), 1);
    ClickRow(1, true);
    EXPECT_EQ(Selected(), -1);
    // From no row, Down starts again at the first.
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), 0);
}

// What the tooltip of a result label says, empty for none.
std::string ToolTipOf(Form& form, const char* name) {
    const HWND tooltip = form.Native().tooltip;
    if (tooltip == nullptr)
        return {};
    std::array<wchar_t, 256> text{};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Window(form);
    tool.uId = reinterpret_cast<UINT_PTR>(ControlWindow(form, name));
    tool.lpszText = text.data();
    if (!SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        return {};
    SendMessageW(tooltip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return Narrow(text.data());
}

std::string Copied(HWND control) {
    SendMessageW(control, EM_SETSEL, 0, -1);
    SendMessageW(control, WM_COPY, 0, 0);
    std::string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
            text = Narrow(static_cast<const wchar_t*>(GlobalLock(data)));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

LONG ShownWidth(HWND control) {
    const std::wstring text = Widen(WindowText(control));
    const HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

constexpr std::string_view kEllipsis = "\u2026";

// Every result either shows whole or cut with an ellipsis; its whole text is its name, and,
// when cut, its tooltip and what a copy gives.
int ExpectFitsOrElided(Form& form) {
    int elided = 0;
    for (const char* name : {"Label9", "Label10", "Label11", "Label12"}) {
        SCOPED_TRACE(name);
        const HWND label = ControlWindow(form, name);
        const std::string shown = WindowText(label);
        const std::string whole = AccessibleName(form, name);
        RECT format{};
        SendMessageW(label, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        EXPECT_LE(ShownWidth(label), format.right - format.left);
        EXPECT_EQ(Copied(label), whole);
        if (shown == whole) {
            EXPECT_EQ(ToolTipOf(form, name), "");
            continue;
        }
        ++elided;
        EXPECT_TRUE(shown.ends_with(kEllipsis)) << shown;
        if (!shown.ends_with(kEllipsis))
            continue;
        const std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
        EXPECT_TRUE(whole.starts_with(kept)) << shown << " of " << whole;
        EXPECT_EQ(ToolTipOf(form, name), whole);
    }
    return elided;
}

TEST_F(Win32WindowTest, ResultsTooWideForTheirLabelsAreCutVisiblyAndWholeElsewhere) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"10", "0", "0", "0", "9.9999"});
    Click(form, "Command1");
    Pump();
    const std::string separator = testing_support::ExpectedSeparator();
    EXPECT_EQ(AccessibleName(form, "Label9"), "1" + separator + "499992E+07");
    EXPECT_GE(ExpectFitsOrElided(form), 1);

    // Measured anew at another density, in the new font and width.
    RECT suggested{};
    GetWindowRect(Window(form), &suggested);
    SendMessageW(Window(form), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_GE(ExpectFitsOrElided(form), 1);

    // A result that fits shows whole and loses the tooltip.
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(form, "Command1");
    Pump();
    EXPECT_EQ(ExpectFitsOrElided(form), 0);
}

TEST_F(Win32WindowTest, AResultsNameFollowsItsValue) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(form, "Command1");
    Pump();
    for (const char* name : {"Label9", "Label10", "Label11", "Label12"}) {
        const std::string shown = WindowText(ControlWindow(form, name));
        EXPECT_FALSE(shown.empty()) << name;
        EXPECT_EQ(AccessibleName(form, name), shown) << name;
    }
    EXPECT_EQ(AccessibleName(form, "Text1"), "Iamax (mA)");
    // The service starts when a client first asks for an object, with the names given so far.
    SendMessageW(ControlWindow(form, "Label9"), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    EXPECT_TRUE(AccessibilityStarted());
    TypeBoxes(form, {"100", "70", "50", "27", "5"});
    Click(form, "Command1");
    Pump();
    EXPECT_EQ(AccessibleName(form, "Label9"), WindowText(ControlWindow(form, "Label9")));
}

TEST_F(Win32WindowTest, FocusComesBackAfterTheWindowIsReactivated) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    const HWND third = ControlWindow(form, "Text3");
    SetFocus(third);
    Pump();
    const HWND other = CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                                       100, 100, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    Pump();
    ASSERT_NE(GetFocus(), third);
    SetActiveWindow(Window(form));
    Pump();
    EXPECT_EQ(GetFocus(), third);
    DestroyWindow(other);
    Pump();
}

TEST_F(Win32WindowTest, FocusComesBackAfterTheWarningBox) {
    Form& form = program_->Form2();
    ShowAndSettle(form);
    const HWND fourth = ControlWindow(form, "Text4");
    SetFocus(fourth);
    Pump();
    // The box is closed by Enter from a timer once it has taken the focus.
    SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        const HWND box = GetForegroundWindow();
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ShowWarningBox(form, "SE", "проба");
    Pump();
    EXPECT_EQ(GetFocus(), fourth);
}

// The separator is looked up once: a change of the settings shows only once the window system
// says so ("intl").
TEST_F(Win32WindowTest, DecimalSeparatorIsLookedUpAgainOnlyWhenTheSettingsChange) {
    Form& form = program_->Form1();
    SendMessageW(Window(form), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    const std::string before = SystemDecimalSeparator();
    ASSERT_EQ(RegionalDecimalSeparator(), before);
    std::array<wchar_t, 8> saved{};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved.data(),
                   static_cast<int>(saved.size()));
    const wchar_t* changed = before == ";" ? L"'" : L";";
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, changed));
    ASSERT_NE(SystemDecimalSeparator(), before);
    EXPECT_EQ(RegionalDecimalSeparator(), before);
    // Another setting changed: still the same.
    SendMessageW(Window(form), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"WindowMetrics"));
    EXPECT_EQ(RegionalDecimalSeparator(), before);
    SendMessageW(Window(form), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(RegionalDecimalSeparator(), Narrow(changed));

    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved.data());
    SendMessageW(Window(form), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(RegionalDecimalSeparator(), before);
}

}  // namespace
}  // namespace harmcalc::ui
