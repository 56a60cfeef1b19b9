#pragma once
// The Win32 backend of the window toolkit: each form is a top-level window of one class, each
// control a standard control (Static, Edit, Button, ListBox) made from its layout and laid out
// for the window's dpi. Tests, the screenshots and the black-box driver reach the native
// windows through here; the window files never do.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/toolkit.h"

namespace harmcalc::ui {

// What every control holds: its window and the layout it was made from.
class NativeControl {
  public:
    NativeControl(const ControlLayout& layout, HWND window) : layout_(layout), window_(window) {}
    virtual ~NativeControl() = default;
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;

    [[nodiscard]] const ControlLayout& layout() const { return layout_; }
    [[nodiscard]] HWND hwnd() const { return window_; }

    // The name a screen reader announces, empty for none of its own: given to the accessibility
    // service once a client asks for the control's object.
    std::wstring accessible_name;

  private:
    const ControlLayout& layout_;
    HWND window_;
};

class TextBox : public NativeControl {
  public:
    using NativeControl::NativeControl;
};

// A plain Static, or for a result label a read-only borderless Edit outside the tab order, so
// that its value can be selected and copied.
class Label : public NativeControl {
  public:
    Label(const ControlLayout& layout, HWND window, bool result)
        : NativeControl(layout, window), result_(result) {}
    [[nodiscard]] bool is_result() const { return result_; }

    // A result's whole text, and whether the label shows it cut for want of width.
    std::wstring full_text;
    bool elided = false;

  private:
    bool result_;
};

class CommandButton : public NativeControl {
  public:
    using NativeControl::NativeControl;
    std::function<void()> on_click;
};

class ListBox : public NativeControl {
  public:
    using NativeControl::NativeControl;
};

class Picture : public NativeControl {
  public:
    using NativeControl::NativeControl;
};

// A font, bitmap or other GDI object, deleted with its owner.
struct GdiDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <class Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDeleter>;

struct Form::NativeParts {
    HWND window = nullptr;
    UINT dpi = 96;
    std::vector<std::unique_ptr<NativeControl>> controls;  // in TabIndex order
    std::map<std::string_view, NativeControl*, std::less<>> by_name;
    HWND first_focusable = nullptr;
    HWND saved_focus = nullptr;  // the focus when the window was last deactivated
    HWND tooltip = nullptr;      // made for the first result shown cut
    std::function<void()> on_frame_close;

    // The fonts and the picture made for one dpi, deleted with it: after a re-layout the old
    // ones go only once every control has let go of them.
    struct DpiObjects {
        std::map<double, GdiObject<HFONT>> fonts;  // by points
        GdiObject<HFONT> default_font;             // the message font
        GdiObject<HBITMAP> picture;                // the emblem
    };
    DpiObjects objects;

    // The window goes before the objects it still shows.
    ~NativeParts();
};

// UTF-8 (the layouts, the core) to and from UTF-16 (the window system).
[[nodiscard]] std::wstring Widen(std::string_view text);
[[nodiscard]] std::string Narrow(std::wstring_view text);

// The window of a form.
[[nodiscard]] HWND Window(const Form& form);
// The window of the control called name; it must exist.
[[nodiscard]] HWND ControlWindow(const Form& form, std::string_view name);
// The control whose window is hwnd, or nullptr.
[[nodiscard]] const NativeControl* ControlOf(const Form& form, HWND hwnd);

// The window's text, in UTF-8.
[[nodiscard]] std::string WindowText(HWND window);

// The name the toolkit gives the accessibility service for the control called name (for a
// result, its whole value), whether or not this system's service passes it on.
[[nodiscard]] std::string AccessibleName(const Form& form, std::string_view name);
// Whether a client has asked for an accessible object and the service has been started.
[[nodiscard]] bool AccessibilityStarted();

// Twips of a layout to pixels at dpi: the 96-dpi pixels scaled to the window's density.
[[nodiscard]] int Scale(int twips, UINT dpi);
// The character height of a control font of points at dpi (negative: the em height).
[[nodiscard]] LONG FontHeight(double points, UINT dpi);

// One step of the event loop for a message already taken from the queue: Tab, Shift+Tab,
// Enter and Space go through the dialog manager of the message's window; the rest is
// translated and dispatched. Tests feed keys through it exactly as the loop does.
void DispatchMessageOfLoop(MSG& message);

// Whether End has been called and the loop not yet left.
[[nodiscard]] bool Ended();

// The emblem's resource id in the executable: a bitmap at its own size, for 96 dpi.
inline constexpr int kEmblemResource = 101;
// The emblem drawn at twice its size, a JPEG, for every density above 96 dpi.
inline constexpr int kEmblemDoubleDensityResource = 103;
// The name of the icon group: the executable's own icon, which every window takes as its class
// icon. The program gets it with its version record; tests and tools from ui/win32/icon.rc.
inline constexpr const wchar_t* kIconResource = L"IDI_ICON1";

}  // namespace harmcalc::ui
