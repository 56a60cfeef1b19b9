// What the standard controls do not do as the program needs, through a subclass of each: the
// list's Ctrl+click and Ctrl+Space that clear its row and its first Down, a result too wide
// for its label shown cut with an ellipsis (the whole text in its tooltip, its name and what a
// copy gives), and the accessibility service started when a client first asks for an object.

#include "ui/win32/win32_internal.h"
// After windows.h, which they build on.
#include <commctrl.h>
#include <oleacc.h>

#include <cstring>

namespace harmcalc::ui::win32 {

namespace {

constexpr wchar_t kEllipsis = L'\u2026';

bool ControlHeld() {
    return GetKeyState(VK_CONTROL) < 0;
}

// Ctrl+click on the selected row clears it; on another row it selects that one, as a click does.
bool ClearOnControlClick(HWND list, LPARAM point) {
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, point);
    if (HIWORD(hit) != 0)
        return false;  // below the last row
    const auto row = static_cast<LRESULT>(LOWORD(hit));
    if (SendMessageW(list, LB_GETCURSEL, 0, 0) != row)
        return false;
    SetFocus(list);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
    return true;
}

// Ctrl+Space: the row at the caret loses its selection, or takes it when it has none.
void ToggleCaretRow(HWND list) {
    const LRESULT caret = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
    if (caret == LB_ERR)
        return;
    const bool selected = SendMessageW(list, LB_GETCURSEL, 0, 0) == caret;
    SendMessageW(list, LB_SETCURSEL,
                 selected ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(caret), 0);
    SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
}

bool HasNonClientArea(HWND window) {
    RECT outer{};
    RECT inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    return outer.right - outer.left != inner.right || outer.bottom - outer.top != inner.bottom;
}

void CopyToClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes); memory != nullptr) {
        if (void* locked = GlobalLock(memory); locked != nullptr) {
            std::memcpy(locked, text.c_str(), bytes);
            GlobalUnlock(memory);
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                  UINT_PTR id, DWORD_PTR data) {
    auto* control = reinterpret_cast<NativeControl*>(data);
    switch (message) {
        case WM_GETOBJECT:
            StartAccessibility();
            break;
        case WM_NCPAINT:
            // A control without a frame or scroll bar has nothing outside its client area, and
            // the default handling would take a window DC to draw nothing there.
            if (!HasNonClientArea(window))
                return 0;
            break;
        case WM_COPY:
            if (auto* label = dynamic_cast<Label*>(control); label != nullptr && label->elided) {
                CopyToClipboard(window, label->full_text);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (dynamic_cast<ListBox*>(control) != nullptr && (wparam & MK_CONTROL) != 0 &&
                ClearOnControlClick(window, lparam)) {
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (dynamic_cast<ListBox*>(control) == nullptr)
                break;
            if (wparam == VK_SPACE && ControlHeld()) {
                ToggleCaretRow(window);
                return 0;
            }
            // From no row, Down takes the first, wherever the caret was left.
            if (wparam == VK_DOWN && !ControlHeld() &&
                SendMessageW(window, LB_GETCURSEL, 0, 0) == LB_ERR &&
                SendMessageW(window, LB_GETCOUNT, 0, 0) > 0) {
                SendMessageW(window, LB_SETCURSEL, 0, 0);
                return 0;
            }
            // And End the last, where the list box alone would take the first.
            if (wparam == VK_END && !ControlHeld() &&
                SendMessageW(window, LB_GETCURSEL, 0, 0) == LB_ERR) {
                const LRESULT rows = SendMessageW(window, LB_GETCOUNT, 0, 0);
                if (rows > 0)
                    SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(rows - 1), 0);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, ControlProcedure, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

// The width of text in the control's font.
LONG TextWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// text as it fits width: whole, or as long a beginning as fits with the ellipsis after it.
std::wstring Fitted(HDC dc, const std::wstring& text, LONG width, bool& elided) {
    elided = TextWidth(dc, text) > width;
    if (!elided)
        return text;
    std::wstring cut = text;
    while (!cut.empty()) {
        cut.pop_back();
        if (TextWidth(dc, cut + kEllipsis) <= width)
            break;
    }
    return cut + kEllipsis;
}

HWND ToolTip(Form::NativeParts& native) {
    if (native.tooltip == nullptr) {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_BAR_CLASSES;
        InitCommonControlsEx(&controls);
        native.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                         WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, native.window,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    return native.tooltip;
}

TTTOOLINFOW ToolOf(const Form::NativeParts& native, const Label& label) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = native.window;
    tool.uId = reinterpret_cast<UINT_PTR>(label.hwnd());
    return tool;
}

}  // namespace

void Subclass(NativeControl& control) {
    SetWindowSubclass(control.hwnd(), ControlProcedure, 1, reinterpret_cast<DWORD_PTR>(&control));
}

void ShowResult(Form::NativeParts& native, Label& label) {
    const HWND edit = label.hwnd();
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const HDC dc = GetDC(edit);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    // One pixel kept for the caret after the last character, so that selecting up to the end
    // never scrolls the beginning out of sight.
    const bool was_elided = label.elided;
    const std::wstring shown =
        Fitted(dc, label.full_text, format.right - format.left - 1, label.elided);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    SetWindowTextW(edit, shown.c_str());

    if (label.elided) {
        const HWND tooltip = ToolTip(native);
        TTTOOLINFOW tool = ToolOf(native, label);
        tool.lpszText = const_cast<wchar_t*>(label.full_text.c_str());
        if (was_elided) {
            SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        } else {
            SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    } else if (was_elided && native.tooltip != nullptr) {
        TTTOOLINFOW tool = ToolOf(native, label);
        SendMessageW(native.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void SetAccessibleName(NativeControl& control, std::wstring name) {
    control.accessible_name = std::move(name);
    if (IAccPropServices* services = State().accessibility) {
        services->SetHwndPropStr(control.hwnd(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, control.accessible_name.c_str());
    }
}

void StartAccessibility() {
    Toolkit& toolkit = State();
    if (toolkit.accessibility_tried)
        return;
    toolkit.accessibility_tried = true;
    CreateInstance(CLSID_AccPropServices, IID_IAccPropServices,
                   reinterpret_cast<void**>(&toolkit.accessibility));
    // The names given so far, which the service had no need of until now.
    for (Form::NativeParts* native : toolkit.forms) {
        for (const auto& control : native->controls) {
            if (!control->accessible_name.empty())
                SetAccessibleName(*control, control->accessible_name);
        }
    }
}

}  // namespace harmcalc::ui::win32
