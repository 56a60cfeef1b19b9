// The window driver for the Win32 backend, under Wine: keys through the same dialog manager
// step as the event loop, clicks as the window system sends them, typing as WM_CHAR, texts,
// places and the clipboard as the controls give them.

#include "tests/ui/win32/win32_fixture.h"
// After windows.h, which they build on.
#include <commctrl.h>
#include <oleacc.h>

#include <array>

#include "tests/ui/window_driver.h"

namespace harmcalc::ui::testing_support {

namespace {

// The keys held down for the next key or click, as GetKeyState then reports them.
class HeldModifiers {
  public:
    // Only the generic Shift and Control entries change; the other keys keep the state they had. A
    // modifier that is not asked for is forced up, so a state left by earlier input cannot leak
    // in. 0x80 is the high bit, which marks a key as down.
    explicit HeldModifiers(Modifiers modifiers) {
        GetKeyboardState(before_.data());
        std::array<BYTE, 256> keys = before_;
        keys[VK_SHIFT] = modifiers.shift ? 0x80 : 0;
        keys[VK_CONTROL] = modifiers.control ? 0x80 : 0;
        SetKeyboardState(keys.data());
    }
    // Puts back the whole table, so other key state changes made during the object's life are
    // undone too.
    ~HeldModifiers() { SetKeyboardState(before_.data()); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

  private:
    std::array<BYTE, 256> before_{};
};

RECT ClientPlace(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // The count of 2 makes the call treat the RECT as two POINTs, mapping both corners from the
    // screen to the parent's client area.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Pixels at 96 dpi, where a pixel is 15 twips exactly.
Place InTwips(const RECT& rect) {
    // A width of 49 pixels gives 49 * 15 = 735 twips, the width of a text box in the layout
    // tables.
    return {static_cast<int>(rect.left) * kTwipsPerPixel,
            static_cast<int>(rect.top) * kTwipsPerPixel,
            static_cast<int>(rect.right - rect.left) * kTwipsPerPixel,
            static_cast<int>(rect.bottom - rect.top) * kTwipsPerPixel};
}

std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

// The text of a tooltip tool registered for control, by its window or by its parent and id.
std::string TooltipOf(HWND control) {
    struct Search {
        HWND control;
        std::wstring text;
    } search{control, {}};
    // Tooltip windows are top-level windows of the thread, so they turn up here. The callback
    // captures nothing; the search goes in and out through its LPARAM. Returning TRUE goes on to
    // the next window, FALSE ends the search.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            auto& s = *reinterpret_cast<Search*>(found);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring_view(name) != TOOLTIPS_CLASSW)
                return TRUE;
            // A tool's identity is the pair of owner window and id. The first pair is a tool
            // registered under the parent with the control's handle as id, the second one
            // registered on the control itself with id 0.
            for (const auto& [owner, id] :
                 {std::pair{GetParent(s.control), reinterpret_cast<UINT_PTR>(s.control)},
                  std::pair{s.control, UINT_PTR{0}}}) {
                std::array<wchar_t, 512> text{};
                TOOLINFOW tool{};
                tool.cbSize = sizeof tool;
                tool.hwnd = owner;
                tool.uId = id;
                tool.lpszText = text.data();
                if (SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) == 0)
                    continue;
                // The query above fills the structure, so the pointer is aimed at the local buffer
                // again before the text is fetched.
                tool.lpszText = text.data();
                SendMessageW(window, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
                s.text = text.data();
                // The first registered tool decides, even if its text is empty. With no tool at
                // all, search.text stays empty and so does the result.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return Narrow(search.text);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(clipboard unavailable)";
    // The handle stays the clipboard's: it is not freed here, and the text is copied out before
    // CloseClipboard. A clipboard without text gives an empty string, unlike one that cannot be
    // opened.
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Narrow(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

class Win32Driver final : public WindowDriver {
  public:
    void ShowAndActivate(Form& form) override {
        // Show is skipped for a window already on screen; either way the queue is drained before
        // the active window is compared.
        if (!IsWindowVisible(Window(form)))
            Show(form);
        Win32WindowTest::Pump();
        EXPECT_EQ(GetActiveWindow(), Window(form));
    }

    void TypeInto(Form& form, std::string_view box, std::string_view text) override {
        const HWND edit = ControlWindow(form, box);
        // The focus must move first, because TypeAtTheFocus sends to whichever window holds it.
        // EM_SETSEL with 0 and -1 selects the whole text for WM_CLEAR to delete.
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CLEAR, 0, 0);
        TypeAtTheFocus(text);
    }

    void TypeAtTheFocus(std::string_view text) override {
        // GetFocus is asked again for each UTF-16 unit, so if a character moves the focus, the
        // rest of the text follows it.
        for (const wchar_t unit : Widen(text))
            SendMessageW(GetFocus(), WM_CHAR, unit, 1);
    }

    void Click(Form& form, std::string_view button) override {
        // SendMessageW returns after the button has handled the click; Pump then deals with
        // whatever that left in the queue.
        SendMessageW(ControlWindow(form, button), BM_CLICK, 0, 0);
        Win32WindowTest::Pump();
    }

    void ClickRow(Form& form, std::string_view list, int row, Modifiers modifiers) override {
        const HWND box = ControlWindow(form, list);
        const auto index = static_cast<WPARAM>(row);
        // Scrolling comes before the rectangle is asked for, since LB_GETITEMRECT answers for the
        // current scroll position and a row out of view could not be hit.
        SendMessageW(box, LB_SETTOPINDEX, index, 0);
        RECT item{};
        // A row the list does not have ends the method here, before a button message is sent.
        ASSERT_NE(SendMessageW(box, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)),
                  LB_ERR);
        const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        // The modifiers are given twice, in the key table for GetKeyState and in the MK_ flags of
        // the messages, so that both sources agree. The table stays changed until the method
        // returns, after Pump.
        const HeldModifiers held(modifiers);
        const WPARAM keys = (modifiers.control ? MK_CONTROL : 0) | (modifiers.shift ? MK_SHIFT : 0);
        SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON | keys, point);
        // MK_LBUTTON is absent because the flags describe the state after the release.
        SendMessageW(box, WM_LBUTTONUP, keys, point);
        Win32WindowTest::Pump();
    }

    void Press(Key key, Modifiers modifiers) override {
        UINT vk = 0;
        bool extended = false;
        switch (key) {
            case Key::Tab:
                vk = VK_TAB;
                break;
            case Key::Return:
                vk = VK_RETURN;
                break;
            // Both Enter keys share VK_RETURN; the extended flag alone tells the keypad's from the
            // main one.
            case Key::KeypadEnter:
                vk = VK_RETURN;
                extended = true;
                break;
            case Key::Space:
                vk = VK_SPACE;
                break;
            case Key::Escape:
                vk = VK_ESCAPE;
                break;
            case Key::Up:
                vk = VK_UP;
                extended = true;
                break;
            case Key::Down:
                vk = VK_DOWN;
                extended = true;
                break;
            case Key::Home:
                vk = VK_HOME;
                extended = true;
                break;
            case Key::End:
                vk = VK_END;
                extended = true;
                break;
        }
        const HeldModifiers held(modifiers);
        const auto scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        // Bit 0 is a repeat count of 1, bits 16 to 23 the scan code and bit 24 the extended flag.
        // With scan code 0x1C, Return gives 0x001C0001 and KeypadEnter 0x011C0001.
        const LPARAM flags = 1 | (scan << 16) | (extended ? LPARAM{1} << 24 : 0);
        MSG down{GetFocus(), WM_KEYDOWN, vk, flags, 0, {}};
        DispatchMessageOfLoop(down);
        Win32WindowTest::Pump();
        // The focus is read again because the key-down may have moved it, as Tab does; the release
        // belongs to the new holder. Bits 30 and 31 say that the key was down and is now going up.
        MSG up{GetFocus(), WM_KEYUP, vk, flags | (LPARAM{1} << 30) | (LPARAM{1} << 31), 0, {}};
        DispatchMessageOfLoop(up);
        Win32WindowTest::Pump();
    }

    void CloseByFrame(Form& form) override {
        SendMessageW(Window(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void ResizeFrame(Form& form, int width, int height) override {
        // Width and height are pixels of the outer frame, not twips of the client area. The zero
        // position is ignored under SWP_NOMOVE.
        SetWindowPos(Window(form), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        Win32WindowTest::Pump();
    }

    std::string Text(const Form& form, std::string_view control) override {
        if (control == "Image1")
            return {};  // a picture has no text
        return WindowText(ControlWindow(form, control));
    }

    std::string Tooltip(const Form& form, std::string_view control) override {
        return TooltipOf(ControlWindow(form, control));
    }

    std::optional<std::string> AccessibleName(const Form& form, std::string_view control) override {
        // No value means that names cannot be checked on this system, which differs from a control
        // with a wrong or missing name.
        if (!AnnotatedNamesAreAnnounced())
            return std::nullopt;
        // The qualifier is needed: inside the class the plain name finds this method and hides the
        // free function.
        return testing_support::AccessibleName(ControlWindow(form, control));
    }

    std::string CopyOfResult(Form& form, std::string_view label) override {
        const HWND edit = ControlWindow(form, label);
        // Emptied first, so that a copy that does nothing reads back as empty text and not as an
        // earlier result. It is closed again before WM_COPY, since the edit control has to open
        // the clipboard itself.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_COPY, 0, 0);
        return ClipboardText();
    }

    bool TextFits(const Form& form, std::string_view label) override {
        const HWND control = ControlWindow(form, label);
        RECT room{};
        // An edit control draws inside its formatting rectangle, which can be narrower than the
        // client area; other controls are given their full client width.
        if (ClassOf(control) == "Edit") {
            SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        } else {
            GetClientRect(control, &room);
        }
        const std::wstring text = Widen(WindowText(control));
        const HDC dc = GetDC(control);
        // A fresh device context holds the system's default font, so the control's own is selected
        // for measuring. The old object goes back before the context is released.
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        // The text is measured as a single line, and an exact fit counts: 49 pixels fit a room of
        // 49, 50 do not.
        return extent.cx <= room.right - room.left;
    }

    std::string FocusName(const Form& form) override {
        const NativeControl* control = ControlOf(form, GetFocus());
        return control == nullptr ? std::string("(none)") : std::string(control->layout().name);
    }

    Place PlaceOf(const Form& form, std::string_view control) override {
        return InTwips(ClientPlace(ControlWindow(form, control)));
    }
    Place ClientArea(const Form& form) override {
        RECT client{};
        // A client rectangle starts at 0, 0, so only the width and height carry information.
        GetClientRect(Window(form), &client);
        return InTwips(client);
    }
    Place Frame(const Form& form) override {
        // Screen pixels, left unconverted, unlike PlaceOf and ClientArea; the size is in the unit
        // ResizeFrame takes.
        RECT frame{};
        GetWindowRect(Window(form), &frame);
        return {static_cast<int>(frame.left), static_cast<int>(frame.top),
                static_cast<int>(frame.right - frame.left),
                static_cast<int>(frame.bottom - frame.top)};
    }
    int ChildCount(const Form& form) override {
        int children = 0;
        // Walks the direct children in z-order, hidden ones included; windows nested deeper are
        // not counted.
        for (HWND child = GetWindow(Window(form), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            ++children;
        }
        return children;
    }
    bool Visible(const Form& form) override { return IsWindowVisible(Window(form)) != FALSE; }
    std::string Title(const Form& form) override { return WindowText(Window(form)); }

    bool EventLoopEndsAfter(const std::function<void()>& action) override {
        return Win32WindowTest::EventLoopEndsAfter(action);
    }

    bool EventLoopRunsOnAfter(const std::function<void()>& action, int while_ms) override {
        // Static because the timer callback cannot capture. The assignment below resets it on each
        // call, as the initialiser runs once.
        static bool ran_on = false;
        ran_on = false;
        const bool ended = Win32WindowTest::EventLoopEndsAfter([&] {
            action();
            // The time starts when action returns. Together with action's own time it must stay
            // below the ten-second guard of EventLoopEndsAfter, or the guard fires first and the
            // result is false.
            SetTimer(nullptr, 0, static_cast<UINT>(while_ms),
                     [](HWND, UINT, UINT_PTR timer, DWORD) {
                         KillTimer(nullptr, timer);
                         // Ended is read before End, or this callback's own stop would be taken
                         // for one caused by action.
                         ran_on = !Ended();
                         End();
                     });
        });
        return ended && ran_on;
    }
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() {
    return std::make_unique<Win32Driver>();
}

}  // namespace harmcalc::ui::testing_support
