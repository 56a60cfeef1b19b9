#pragma once
// What the parts of the Win32 backend share among themselves and show nobody else: the process's
// toolkit state, the form class and its window procedure, the per-dpi layout and the pictures.

#include "ui/win32/win32_toolkit.h"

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
    IWICImagingFactory* imaging = nullptr;
    IAccPropServices* accessibility = nullptr;
    bool com_tried = false;
    bool com_initialised = false;  // ours to undo
};
[[nodiscard]] Toolkit& State();

// COM services the windows use, made on first need; tests and tools that build forms without
// an Application get them too. Undone by ReleaseCom.
void EnsureCom();
void ReleaseCom();

template <class Interface>
void Release(Interface*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}
// A result label reads as the value it shows: its name follows its text.
void SetAccessibleName(HWND control, const std::wstring& name);

// The class of every form, registered on first use.
[[nodiscard]] ATOM FormClass();

// Places, sizes, fonts and the picture for dpi.
void LayOut(Form::NativeParts& native, UINT dpi);
// Sizes the window for a client area of width x height at the window's dpi.
void SetClientSize(Form::NativeParts& native, int left, int top, int width, int height, UINT flags);
// The window moved to a screen of another density.
void DpiChanged(Form::NativeParts& native, UINT dpi, const RECT& suggested);

// The picture of a layout, decoded from the executable's resources and scaled to width x height
// from the drawing that suits the dpi; nullptr when it cannot be had.
[[nodiscard]] HBITMAP LoadPicture(std::string_view name, UINT dpi, int width, int height);

// The control whose id is id, or nullptr.
[[nodiscard]] NativeControl* ControlById(Form::NativeParts& native, int id);

}  // namespace harmcalc::ui::win32
