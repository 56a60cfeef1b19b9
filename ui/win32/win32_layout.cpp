// Per-dpi layout: places and sizes from the layout's twips, and the fonts and the picture made
// for the window's density.

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "ui/win32/win32_internal.h"

namespace harmcalc::ui {

int Scale(int twips, UINT dpi) {
    return MulDiv(TwipsToPixels(twips), static_cast<int>(dpi), 96);
}

LONG FontHeight(double points, UINT dpi) {
    return -static_cast<LONG>(std::lround(points * static_cast<double>(dpi) / 72.0));
}

}  // namespace harmcalc::ui

namespace harmcalc::ui::win32 {

namespace {

HFONT CreateBoldCyrillicFont(LONG height, const wchar_t* face) {
    return CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, kCyrillicCharset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

// The character height (without internal leading) the font realises on the screen.
LONG RealisedEmHeight(HFONT font) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    const BOOL measured = GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return measured ? metrics.tmHeight - metrics.tmInternalLeading : 0;
}

// The face of the system's default GUI font, the last resort.
std::wstring DefaultGuiFace() {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font.lfFaceName;
}

// A control font: bold "MS Sans Serif" in the Cyrillic character set. The bitmap face comes in
// the sizes of 96 dpi only, and the font mapper gives its nearest size for any other, so the
// text would stop growing with the window: away from 96 dpi, where the height realised is not
// the one asked for, the scalable face of the same design, or the default GUI face, at it.
HFONT CreateControlFont(double points, UINT dpi) {
    const LONG height = FontHeight(points, dpi);
    // At 96 dpi the face as the windows have always asked for it, whatever the system makes of
    // it (under English settings a substitute with Cyrillic letters).
    if (dpi == 96)
        return CreateBoldCyrillicFont(height, Widen(kControlFontFamily).c_str());
    const std::wstring faces[] = {Widen(kControlFontFamily), L"Microsoft Sans Serif",
                                  DefaultGuiFace()};
    for (std::size_t i = 0; i + 1 < std::size(faces); ++i) {
        const HFONT font = CreateBoldCyrillicFont(height, faces[i].c_str());
        if (font != nullptr && RealisedEmHeight(font) == -height)
            return font;
        if (font != nullptr)
            DeleteObject(font);
    }
    return CreateBoldCyrillicFont(height, faces[std::size(faces) - 1].c_str());
}

// The toolkit's default font: the system's message font at the window's dpi.
HFONT CreateDefaultFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return CreateFontIndirectW(&metrics.lfMessageFont);
    return nullptr;
}

// Moves and sizes control to place; one made there already costs no round trip to the window
// system.
void Place(HWND control, const RECT& place) {
    RECT now{};
    GetWindowRect(control, &now);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &place))
        return;
    SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

RECT PlaceOf(const ControlLayout& layout, UINT dpi) {
    const int left = Scale(layout.left, dpi);
    const int top = Scale(layout.top, dpi);
    return {left, top, left + Scale(layout.width, dpi), top + Scale(layout.height, dpi)};
}

SIZE FrameSize(int width, int height, UINT dpi) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectExForDpi(&rect, kFormStyle, FALSE, kFormExStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Old fonts and pictures go only after every control has let go of them.
void LayOut(Form::NativeParts& native, UINT dpi) {
    native.dpi = dpi;
    const Form::NativeParts::DpiObjects old = std::exchange(native.objects, {});
    Form::NativeParts::DpiObjects& objects = native.objects;
    objects.default_font.reset(CreateDefaultFont(dpi));
    const HFONT default_font = objects.default_font != nullptr
                                   ? objects.default_font.get()
                                   : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(default_font), FALSE);

    for (const auto& control : native.controls) {
        const ControlLayout& layout = control->layout();
        const RECT place = PlaceOf(layout, dpi);
        HFONT font = default_font;
        if (layout.font_points != kDefaultFont) {
            GdiObject<HFONT>& slot = objects.fonts[layout.font_points];
            if (slot == nullptr)
                slot.reset(CreateControlFont(layout.font_points, dpi));
            font = slot.get();
        }
        SendMessageW(control->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (layout.kind == ControlKind::Image) {
            objects.picture.reset(LoadPicture(layout.caption, dpi, place.right - place.left,
                                              place.bottom - place.top));
            SendMessageW(control->hwnd(), STM_SETIMAGE, IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(objects.picture.get()));
        }
        // After the picture: a bitmap static sizes itself to its bitmap.
        Place(control->hwnd(), place);
        // What fits is measured anew in the new font and width.
        if (auto* label = dynamic_cast<Label*>(control.get());
            label != nullptr && label->is_result())
            ShowResult(native, *label);
    }
    InvalidateRect(native.window, nullptr, TRUE);
}

// The frame is measured afterwards too: a window system may draw it for another dpi than the
// one asked.
void SetClientSize(Form::NativeParts& native, int left, int top, int width, int height,
                   UINT flags) {
    RECT client{};
    GetClientRect(native.window, &client);
    // A window made at its size already: no round trip to the window system.
    if ((flags & SWP_NOMOVE) != 0 && client.right == width && client.bottom == height)
        return;
    const SIZE frame = FrameSize(width, height, native.dpi);
    SetWindowPos(native.window, nullptr, left, top, frame.cx, frame.cy,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(native.window, &client);
    if (client.right != width || client.bottom != height) {
        SetWindowPos(native.window, nullptr, 0, 0, frame.cx + width - client.right,
                     frame.cy + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void DpiChanged(Form::NativeParts& native, UINT dpi, const RECT& suggested) {
    // The client area keeps its proportions: a window of the layout's size stays exactly that
    // at the new density, a resized one scales with it.
    RECT client{};
    GetClientRect(native.window, &client);
    const UINT old_dpi = native.dpi;
    const int width = MulDiv(client.right, static_cast<int>(dpi), static_cast<int>(old_dpi));
    const int height = MulDiv(client.bottom, static_cast<int>(dpi), static_cast<int>(old_dpi));
    LayOut(native, dpi);
    SetClientSize(native, suggested.left, suggested.top, width, height, 0);
}

}  // namespace harmcalc::ui::win32
