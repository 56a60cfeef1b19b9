// The window procedure of every form and the class that carries it: buttons, Enter, the frame's
// close, the focus across activation and moves between screens of different density.

#include "ui/win32/win32_internal.h"

namespace harmcalc::ui::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"HarmcalcForm";

CommandButton* FocusedButton(Form::NativeParts& native) {
    const HWND focus = GetFocus();
    for (const auto& control : native.controls) {
        if (control->hwnd() == focus)
            return dynamic_cast<CommandButton*>(control.get());
    }
    return nullptr;
}

void Click(CommandButton& button) {
    if (button.on_click)
        button.on_click();
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    Form::NativeParts* native = NativeOf(window);
    if (native == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
        case WM_COMMAND: {
            // After End no handler runs, whatever is still queued.
            if (State().ended)
                return 0;
            const int id = LOWORD(wparam);
            if (lparam == 0) {
                // The dialog manager's Enter: no button is a default button, so Enter clicks
                // only a focused button and starts nothing in a box. Escape (IDCANCEL) does
                // nothing, as there is no cancel button.
                if (id == IDOK) {
                    if (CommandButton* button = FocusedButton(*native))
                        Click(*button);
                }
                return 0;
            }
            if (HIWORD(wparam) == BN_CLICKED) {
                if (auto* button = dynamic_cast<CommandButton*>(ControlById(*native, id)))
                    Click(*button);
            }
            return 0;
        }
        case WM_CLOSE:
            if (State().ended)
                return 0;
            if (native->on_frame_close) {
                native->on_frame_close();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back to the same control.
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus))
                    native->saved_focus = focus;
            } else {
                const HWND focus =
                    native->saved_focus != nullptr ? native->saved_focus : native->first_focusable;
                if (focus != nullptr) {
                    SetFocus(focus);
                    return 0;
                }
            }
            break;
        case WM_SETTINGCHANGE:
            // Sent to every top-level window; "intl" names the regional settings.
            if (lparam != 0 && lstrcmpiW(reinterpret_cast<const wchar_t*>(lparam), L"intl") == 0)
                RegionalSettingsChanged();
            break;
        case WM_DPICHANGED:
            DpiChanged(*native, HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HICON LoadClassIcon(int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), kIconResource, IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

ATOM FormClass() {
    Toolkit& toolkit = State();
    if (toolkit.form_class != 0)
        return toolkit.form_class;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = FormProcedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = LoadClassIcon(SM_CXICON, SM_CYICON);
    window_class.hIconSm = LoadClassIcon(SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kFormClass;
    toolkit.form_class = RegisterClassExW(&window_class);
    return toolkit.form_class;
}

Form::NativeParts* NativeOf(HWND window) {
    return reinterpret_cast<Form::NativeParts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

NativeControl* ControlById(Form::NativeParts& native, int id) {
    const auto index = static_cast<std::size_t>(id - kFirstControlId);
    if (id < kFirstControlId || index >= native.controls.size())
        return nullptr;
    return native.controls[index].get();
}

}  // namespace harmcalc::ui::win32
