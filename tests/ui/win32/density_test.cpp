// The Win32 windows at every density: fonts that realise the height asked for (the bitmap face
// where it has the size, a scalable one of the same design where it does not), captions that
// grow with the window, and the emblem drawn from the picture nearest above the density.

#include <cmath>
#include <string>
#include <vector>

#include "tests/test_names.h"
#include "tests/ui/win32/win32_fixture.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"
// After windows.h, which it builds on.
#include <wincodec.h>

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::Win32WindowTest;

void MoveToDpi(Form& form, UINT dpi) {
    RECT suggested{};
    GetWindowRect(Window(form), &suggested);
    SendMessageW(Window(form), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
}

struct Measured {
    LONG requested;  // the em height asked for, in pixels
    LONG realised;   // the em height the window system gave
    LONG width;      // of the control's caption
    std::string face;
};

Measured Measure(HWND control) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW asked{};
    GetObjectW(font, sizeof asked, &asked);
    const std::wstring caption = Widen(WindowText(control));
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {-asked.lfHeight, metrics.tmHeight - metrics.tmInternalLeading, extent.cx, Narrow(face)};
}

struct FontRow {
    std::string name;
    UINT dpi;
    const char* control;  // a control of the main window in that size
    double points;
};

const FontRow kFontRows[] = {
    {"Dpi96Points9_75", 96, "Label1", 9.75},   {"Dpi96Points12", 96, "Command3", 12},
    {"Dpi120Points9_75", 120, "Label1", 9.75}, {"Dpi120Points12", 120, "Command3", 12},
    {"Dpi144Points9_75", 144, "Label1", 9.75}, {"Dpi144Points12", 144, "Command3", 12},
    {"Dpi192Points9_75", 192, "Label1", 9.75}, {"Dpi192Points12", 192, "Command3", 12},
};

// Runs under Russian settings too, where the bitmap face has Cyrillic letters.
class FontLayout : public Win32WindowTest, public ::testing::WithParamInterface<FontRow> {};

TEST_P(FontLayout, RealisesTheHeightAskedForAndCaptionsGrowWithTheDpi) {
    const FontRow& row = GetParam();
    Form& form = program_->Form1();
    ShowAndSettle(form);
    const HWND control = ControlWindow(form, row.control);
    const Measured at96 = Measure(control);
    MoveToDpi(form, row.dpi);
    Pump();
    const Measured measured = Measure(control);
    SCOPED_TRACE(measured.face);
    EXPECT_EQ(measured.requested, std::lround(row.points * row.dpi / 72.0));
    if (row.dpi == 96 && measured.face != "MS Sans Serif") {
        // Under English settings the substitute for the bitmap face, unchanged at 96 dpi, may
        // round the height by a pixel.
        EXPECT_NEAR(measured.realised, measured.requested, 1);
    } else {
        EXPECT_EQ(measured.realised, measured.requested);
    }
    EXPECT_GE(Measure(control).requested, at96.requested);
    // The same caption keeps its proportion to the layout; hinting, and another face where the
    // bitmap one lacks the size, move it by up to a tenth (a text that stopped growing would
    // fall short by a fifth and more).
    const double expected = static_cast<double>(at96.width) * row.dpi / 96.0;
    EXPECT_NEAR(static_cast<double>(measured.width), expected, std::max(2.0, expected * 0.12));
}

TEST_F(Win32WindowTest, TwelvePointsStayLargerThanNineAndThreeQuartersAtEveryDpi) {
    Form& form = program_->Form1();
    ShowAndSettle(form);
    for (const UINT dpi : {96U, 120U, 144U, 192U}) {
        MoveToDpi(form, dpi);
        Pump();
        EXPECT_GT(Measure(ControlWindow(form, "Command3")).realised,
                  Measure(ControlWindow(form, "Label1")).realised)
            << dpi << " dpi";
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, FontLayout, ::testing::ValuesIn(kFontRows),
                         harmcalc::testing_support::ByName());

// 24-bit pixels, top-down, rows padded to four bytes.
struct Image {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> bytes;
    [[nodiscard]] LONG Stride() const { return (width * 3 + 3) & ~3L; }
    [[nodiscard]] double At(LONG x, LONG y, int channel) const {
        return bytes[static_cast<std::size_t>(y * Stride() + x * 3 + channel)];
    }
};

Image PixelsOf(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    Image image{info.bmWidth, info.bmHeight, {}};
    image.bytes.resize(static_cast<std::size_t>(image.Stride()) *
                       static_cast<std::size_t>(image.height));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = image.width;
    format.bmiHeader.biHeight = -image.height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    format.bmiHeader.biCompression = BI_RGB;
    const HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(image.height), image.bytes.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return image;
}

Image Shown(HWND picture) {
    return PixelsOf(
        reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)));
}

// The emblem's two drawings as the executable carries them.
Image OwnSizeDrawing() {
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                        MAKEINTRESOURCEW(kEmblemResource),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    Image image = PixelsOf(bitmap);
    DeleteObject(bitmap);
    return image;
}

Image DoubleDensityDrawing() {
    Image image;
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource =
        FindResourceW(module, MAKEINTRESOURCEW(kEmblemDoubleDensityResource), RT_RCDATA);
    auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(bytes, size)) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame, &converted)) &&
        SUCCEEDED(converted->GetSize(&width, &height))) {
        image.width = static_cast<LONG>(width);
        image.height = static_cast<LONG>(height);
        image.bytes.resize(static_cast<std::size_t>(image.Stride()) *
                           static_cast<std::size_t>(image.height));
        converted->CopyPixels(nullptr, static_cast<UINT>(image.Stride()),
                              static_cast<UINT>(image.bytes.size()), image.bytes.data());
    }
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{converted, frame, decoder, stream, factory}) {
        if (object != nullptr)
            object->Release();
    }
    CoUninitialize();
    return image;
}

// The drawing sampled where a pixel of a width x height picture falls, by linear
// interpolation: a plain reference, unlike the toolkit's filter.
double Sample(const Image& drawing, double x, double y, int channel) {
    const double fx = std::clamp(x, 0.0, drawing.width - 1.0);
    const double fy = std::clamp(y, 0.0, drawing.height - 1.0);
    const auto x0 = static_cast<LONG>(fx);
    const auto y0 = static_cast<LONG>(fy);
    const LONG x1 = std::min(x0 + 1, drawing.width - 1);
    const LONG y1 = std::min(y0 + 1, drawing.height - 1);
    const double ax = fx - x0;
    const double ay = fy - y0;
    const double top = drawing.At(x0, y0, channel) * (1 - ax) + drawing.At(x1, y0, channel) * ax;
    const double bottom = drawing.At(x0, y1, channel) * (1 - ax) + drawing.At(x1, y1, channel) * ax;
    return top * (1 - ay) + bottom * ay;
}

// The mean difference per channel between a shown picture and a drawing scaled to it.
double Distance(const Image& shown, const Image& drawing) {
    const double sx = static_cast<double>(drawing.width) / shown.width;
    const double sy = static_cast<double>(drawing.height) / shown.height;
    double total = 0;
    for (LONG y = 0; y < shown.height; ++y) {
        for (LONG x = 0; x < shown.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                total += std::abs(shown.At(x, y, c) -
                                  Sample(drawing, (x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5, c));
            }
        }
    }
    return total / (3.0 * shown.width * shown.height);
}

struct EmblemRow {
    std::string name;
    UINT dpi;
    LONG width, height;
};

const EmblemRow kEmblemRows[] = {
    {"Dpi120", 120, 238, 245},
    {"Dpi144", 144, 285, 294},
    {"Dpi192", 192, 380, 392},
};

class EmblemDensity : public Win32WindowTest, public ::testing::WithParamInterface<EmblemRow> {};

// Above 96 dpi the larger drawing, scaled down, is sharper than the smaller one scaled up: the
// picture shown is nearer to it than to the enlargement, not only of its size.
TEST_P(EmblemDensity, IsTheDoubleDensityDrawingAboveNinetySixDpi) {
    const EmblemRow& row = GetParam();
    Form& form = program_->Form1();
    ShowAndSettle(form);
    const HWND picture = ControlWindow(form, "Image1");
    const Image own = OwnSizeDrawing();
    ASSERT_EQ(own.width, 190);
    const double at96 = Distance(Shown(picture), own);
    EXPECT_LT(at96, 0.5) << "at 96 dpi the bitmap is shown as it is";

    MoveToDpi(form, row.dpi);
    const Image shown = Shown(picture);
    ASSERT_EQ(shown.width, row.width);
    ASSERT_EQ(shown.height, row.height);
    const Image twice = DoubleDensityDrawing();
    ASSERT_EQ(twice.width, 380);
    const double from_double = Distance(shown, twice);
    const double from_own = Distance(shown, own);
    RecordProperty("distance_to_double", std::to_string(from_double));
    RecordProperty("distance_to_own", std::to_string(from_own));
    EXPECT_LT(from_double * 1.5, from_own) << from_double << " against " << from_own;
}

INSTANTIATE_TEST_SUITE_P(Densities, EmblemDensity, ::testing::ValuesIn(kEmblemRows),
                         harmcalc::testing_support::ByName());

}  // namespace
}  // namespace harmcalc::ui
