#pragma once
// What the parts of the Win32 backend share among themselves and show nobody else: the process's
// toolkit state, the form class and its window procedure, the per-dpi layout and the pictures.

#include "ui/win32/win32_toolkit.h"

#include <string>
#include <vector>

struct IWICImagingFactory;
struct IAccPropServices;

namespace harmcalc::ui::win32 {

inline constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;
inline constexpr DWORD kFormExStyle = 0;
inline constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog
                                             // manager sends

// The process's toolkit state: one user-interface thread, so plain statics.
struct Toolkit {
    ATOM form_class = 0;
    bool ended = false;
    bool com_tried = false;
    bool com_initialised = false;  // ours to undo
    HMODULE ole32 = nullptr;
    // Each made on first need: the imaging component for a picture that must be scaled, the
    // accessibility service when a client first asks for a window's objects.
    IWICImagingFactory* imaging = nullptr;
    bool imaging_tried = false;
    IAccPropServices* accessibility = nullptr;
    bool accessibility_tried = false;
    std::vector<Form::NativeParts*> forms;  // every live form, to name its controls then
    std::string decimal_separator;          // empty until looked up
};
[[nodiscard]] Toolkit& State();

// COM on the user-interface thread, started on first need; tests and tools that build forms
// without an Application get it too. ReleaseCom lets go of every COM object and undoes it.
void EnsureCom();
void ReleaseCom();
// CoCreateInstance of an in-process server. COM comes from ole32.dll, loaded by EnsureCom: the
// program imports none of it, so a start that needs no COM never maps it.
HRESULT CreateInstance(REFCLSID class_id, REFIID interface_id, void** object);

template <class Interface>
void Release(Interface*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}
// The name a screen reader announces for control: kept, and given to the accessibility
// service once it has been started.
void SetAccessibleName(NativeControl& control, std::wstring name);
// Starts the accessibility service (COM with it) and gives it every name kept so far: when a
// client first asks a control for its object, never before.
void StartAccessibility();

// The subclass through which every control gets the behaviour of win32_controls.cpp.
void Subclass(NativeControl& control);
// Shows a result label's full_text, cut with an ellipsis when it is wider than the label.
void ShowResult(Form::NativeParts& native, Label& label);

// The user's regional settings changed: the separator is looked up again when next asked for.
void RegionalSettingsChanged();

// The class of every form, registered on first use.
[[nodiscard]] ATOM FormClass();

// Where a control of layout stands at dpi, in its form's client coordinates.
[[nodiscard]] RECT PlaceOf(const ControlLayout& layout, UINT dpi);
// Places, sizes, fonts and the picture for dpi.
void LayOut(Form::NativeParts& native, UINT dpi);
// The outer size of a window whose client area is width x height at dpi.
[[nodiscard]] SIZE FrameSize(int width, int height, UINT dpi);
// Sizes the window for a client area of width x height at the window's dpi.
void SetClientSize(Form::NativeParts& native, int left, int top, int width, int height, UINT flags);
// The window moved to a screen of another density.
void DpiChanged(Form::NativeParts& native, UINT dpi, const RECT& suggested);

// The picture of a layout, decoded from the executable's resources and scaled to width x height
// from the drawing that suits the dpi; nullptr when it cannot be had.
[[nodiscard]] HBITMAP LoadPicture(std::string_view name, UINT dpi, int width, int height);

// The form whose window is window.
[[nodiscard]] Form::NativeParts* NativeOf(HWND window);
// The control whose id is id, or nullptr.
[[nodiscard]] NativeControl* ControlById(Form::NativeParts& native, int id);

}  // namespace harmcalc::ui::win32
