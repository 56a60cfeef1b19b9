// The forms: each control made from its layout, in the tab order, with the names screen readers
// announce; and the operations the windows' handlers use.

#include "ui/win32/win32_internal.h"
// After windows.h, which they build on.
#include <commctrl.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace harmcalc::ui {

namespace {

using namespace win32;

constexpr LONG kTextLimit = 32767;  // the usual limit of a single-line box

struct ControlStyle {
    const wchar_t* window_class;
    DWORD style;
    DWORD ex_style;
};

ControlStyle StyleOf(const ControlLayout& layout, bool result) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (layout.kind) {
        case ControlKind::Label:
            if (result) {
                // Selectable and copyable, yet passed by Tab as a label is.
                return {WC_EDITW, kChild | ES_READONLY | ES_AUTOHSCROLL | ES_LEFT, 0};
            }
            return {WC_STATICW, kChild | SS_NOPREFIX | (layout.centred ? SS_CENTER : SS_LEFT), 0};
        case ControlKind::TextBox:
            return {WC_EDITW, kChild | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
        case ControlKind::CommandButton:
            return {WC_BUTTONW, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case ControlKind::ListBox:
            return {WC_LISTBOXW,
                    kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                    WS_EX_CLIENTEDGE};
        case ControlKind::Image:
            return {WC_STATICW, kChild | SS_BITMAP, 0};
    }
    return {WC_STATICW, kChild, 0};
}

std::unique_ptr<NativeControl> MakeControl(const ControlLayout& layout, HWND window, bool result) {
    switch (layout.kind) {
        case ControlKind::Label:
            return std::make_unique<Label>(layout, window, result);
        case ControlKind::TextBox:
            return std::make_unique<TextBox>(layout, window);
        case ControlKind::CommandButton:
            return std::make_unique<CommandButton>(layout, window);
        case ControlKind::ListBox:
            return std::make_unique<ListBox>(layout, window);
        case ControlKind::Image:
            return std::make_unique<Picture>(layout, window);
    }
    return nullptr;
}

template <class T>
T& ControlNamed(const Form& form, std::string_view name) {
    const auto& by_name = form.Native().by_name;
    const auto found = by_name.find(name);
    assert(found != by_name.end());
    auto* control = dynamic_cast<T*>(found->second);
    assert(control != nullptr);
    return *control;
}

}  // namespace

std::wstring Widen(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

Form::NativeParts::~NativeParts() {
    auto& forms = State().forms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (window != nullptr)
        DestroyWindow(window);
}

Form::Form(const FormLayout& layout) : layout_(layout), native_(std::make_unique<NativeParts>()) {
    NativeParts& native = *native_;
    State().forms.push_back(&native);
    const std::wstring caption = Widen(layout.caption);
    // Made at its size for the density it will most likely have, the system's; laid out again
    // below if it has another.
    const UINT likely_dpi = GetDpiForSystem();
    const SIZE frame =
        FrameSize(Scale(layout.width, likely_dpi), Scale(layout.height, likely_dpi), likely_dpi);
    native.window = CreateWindowExW(kFormExStyle, MAKEINTATOM(FormClass()), caption.c_str(),
                                    kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.cx, frame.cy,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), &native);
    // Without a window system to reach (Wine with no X server, a service session) no window
    // can be made; say so and end as on Linux, instead of running with no windows at all. The
    // first window is made right after start-up, so this is where that shows.
    if (native.window == nullptr) {
        std::fwrite(kNoDisplayMessage.data(), 1, kNoDisplayMessage.size(), stderr);
        std::exit(kExitNoDisplay);
    }

    // Created in TabIndex order, so the dialog manager's Tab follows it; labels and the
    // picture carry no WS_TABSTOP and never take the focus from Tab.
    for (const ControlLayout* control : InTabOrder(layout)) {
        const bool result = ShowsAResult(*control);
        const ControlStyle style = StyleOf(*control, result);
        const std::wstring text =
            control->kind == ControlKind::Image ? std::wstring() : Widen(control->caption);
        const int id = kFirstControlId + static_cast<int>(native.controls.size());
        // At its place for that density too, so that laying out has nothing to move.
        const RECT place = PlaceOf(*control, likely_dpi);
        const HWND hwnd = CreateWindowExW(
            style.ex_style, style.window_class, text.c_str(), style.style, place.left, place.top,
            place.right - place.left, place.bottom - place.top, native.window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        if (control->kind == ControlKind::TextBox)
            SendMessageW(hwnd, EM_LIMITTEXT, kTextLimit, 0);
        if (native.first_focusable == nullptr && (style.style & WS_TABSTOP) != 0)
            native.first_focusable = hwnd;
        native.controls.push_back(MakeControl(*control, hwnd, result));
        native.by_name.emplace(control->name, native.controls.back().get());
        Subclass(*native.controls.back());
    }

    // The tab order does not put each title just before its control, so screen readers get
    // the name from the accessibility service rather than from the neighbouring label.
    for (const TitleLayout& title : layout.titles) {
        NativeControl& control = ControlNamed<NativeControl>(*this, title.control);
        if (auto* label = dynamic_cast<Label*>(&control); label != nullptr) {
            label->full_text = Widen(label->layout().caption);
            SetAccessibleName(*label, label->full_text);
            continue;
        }
        SetAccessibleName(control, Widen(AccessibleName(layout, title)));
    }

    const UINT dpi = GetDpiForWindow(native.window);
    LayOut(native, dpi == 0 ? 96 : dpi);
    SetClientSize(native, 0, 0, Scale(layout.width, native.dpi), Scale(layout.height, native.dpi),
                  SWP_NOMOVE);
}

Form::~Form() = default;

TextBox& Form::TextBoxNamed(std::string_view name) const {
    return ControlNamed<TextBox>(*this, name);
}
Label& Form::LabelNamed(std::string_view name) const {
    return ControlNamed<Label>(*this, name);
}
CommandButton& Form::ButtonNamed(std::string_view name) const {
    return ControlNamed<CommandButton>(*this, name);
}
ListBox& Form::ListNamed(std::string_view name) const {
    return ControlNamed<ListBox>(*this, name);
}

HWND Window(const Form& form) {
    return form.Native().window;
}

HWND ControlWindow(const Form& form, std::string_view name) {
    return ControlNamed<NativeControl>(form, name).hwnd();
}

const NativeControl* ControlOf(const Form& form, HWND hwnd) {
    for (const auto& control : form.Native().controls) {
        if (control->hwnd() == hwnd)
            return control.get();
    }
    return nullptr;
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return Narrow(text);
}

void Show(Form& form) {
    Form::NativeParts& native = form.Native();
    // The activation that showing brings gives the focus to the first control (WM_ACTIVATE);
    // the calls after it only make sure, and cost nothing when it has happened.
    native.saved_focus = native.first_focusable;
    ShowWindow(native.window, SW_SHOW);
    if (GetForegroundWindow() != native.window)
        SetForegroundWindow(native.window);
    if (native.first_focusable != nullptr && GetFocus() != native.first_focusable)
        SetFocus(native.first_focusable);
}

void Hide(Form& form) {
    ShowWindow(form.Native().window, SW_HIDE);
}

std::string AccessibleName(const Form& form, std::string_view name) {
    return Narrow(ControlNamed<NativeControl>(form, name).accessible_name);
}

bool AccessibilityStarted() {
    return State().accessibility != nullptr;
}

std::string Text(const TextBox& box) {
    return WindowText(box.hwnd());
}

void SetCaption(Label& label, std::string_view caption) {
    if (label.is_result()) {
        label.full_text = Widen(caption);
        ShowResult(*NativeOf(GetParent(label.hwnd())), label);
        SetAccessibleName(label, label.full_text);
    } else {
        SetWindowTextW(label.hwnd(), Widen(caption).c_str());
    }
    UpdateWindow(label.hwnd());
}

std::int16_t ListIndex(const ListBox& list) {
    // None selected gives LB_ERR, which is already -1.
    return static_cast<std::int16_t>(SendMessageW(list.hwnd(), LB_GETCURSEL, 0, 0));
}

void SetRows(ListBox& list, std::span<const std::string_view> rows) {
    SendMessageW(list.hwnd(), LB_RESETCONTENT, 0, 0);
    for (const std::string_view row : rows) {
        const std::wstring text = Widen(row);
        SendMessageW(list.hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void OnClick(CommandButton& button, std::function<void()> handler) {
    button.on_click = std::move(handler);
}

void OnFrameClose(Form& form, std::function<void()> handler) {
    form.Native().on_frame_close = std::move(handler);
}

void ShowWarningBox(Form& parent, std::string_view title, std::string_view text) {
    const std::wstring wide_title = Widen(title);
    const std::wstring wide_text = Widen(text);
    MessageBoxW(Window(parent), wide_text.c_str(), wide_title.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace harmcalc::ui
