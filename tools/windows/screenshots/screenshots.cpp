// Takes each window of the calculator as the screen shows it, frame included, with a worked
// example in the calculation windows, into PNG files for the README.

#include <wincodec.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/forms.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"
#include "ui/win32/win32_toolkit.h"

namespace {

using harmcalc::ui::ControlWindow;
using harmcalc::ui::Form;
using harmcalc::ui::Window;

// Lets the windows paint: every queued message, then a short rest for the X server to catch up.
void Settle() {
    for (int round = 0; round < 5; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            harmcalc::ui::DispatchMessageOfLoop(message);
        Sleep(60);
    }
}

bool SavePng(IWICImagingFactory& imaging, const std::wstring& path, int width, int height,
             std::vector<BYTE>& pixels, UINT stride) {
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    const bool ok =
        SUCCEEDED(imaging.CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(imaging.CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
        SUCCEEDED(frame->Initialize(nullptr)) &&
        SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
        SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride,
                                     static_cast<UINT>(pixels.size()), pixels.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    if (frame != nullptr)
        frame->Release();
    if (encoder != nullptr)
        encoder->Release();
    if (stream != nullptr)
        stream->Release();
    return ok;
}

// The window's rectangle of the screen, frame and all, as the user sees it.
bool Save(IWICImagingFactory& imaging, Form& form, const std::wstring& folder,
          const wchar_t* name) {
    Settle();
    RECT rect{};
    GetWindowRect(Window(form), &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3U;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    std::vector<BYTE> pixels(static_cast<const BYTE*>(bits),
                             static_cast<const BYTE*>(bits) + stride * static_cast<UINT>(height));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    const std::wstring path = folder + L"\\" + name;
    if (!SavePng(imaging, path, width, height, pixels, stride)) {
        std::fprintf(stderr, "harmcalc-win32-screenshots: cannot write %ls\n", path.c_str());
        return false;
    }
    std::printf("%ls\n", path.c_str());
    return true;
}

void Type(Form& form, std::initializer_list<std::pair<const char*, const char*>> texts) {
    for (const auto& [box, text] : texts)
        SetWindowTextW(ControlWindow(form, box), harmcalc::ui::Widen(text).c_str());
}

void Click(Form& form, const char* button) {
    SendMessageW(ControlWindow(form, button), BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    int no_argc = 0;
    harmcalc::ui::Application application(no_argc, nullptr);
    const std::wstring folder = argc > 1 ? argv[1] : L"docs";
    // The windows start COM only where they need it; the PNG encoder needs it here.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IWICImagingFactory* imaging = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&imaging)))) {
        std::fputs("harmcalc-win32-screenshots: no imaging component\n", stderr);
        return 1;
    }

    bool ok = true;
    {
        harmcalc::ui::Program program;
        Form& main_window = program.Form1();
        harmcalc::ui::Show(main_window);
        ok = Save(*imaging, main_window, folder, L"win32-main-window.png") && ok;
        harmcalc::ui::Hide(main_window);

        Form& single_ended = program.Form2();
        harmcalc::ui::Show(single_ended);
        Type(single_ended,
             {{"Text1", "100"}, {"Text2", "75"}, {"Text3", "50"}, {"Text4", "27"}, {"Text5", "5"}});
        Click(single_ended, "Command1");
        ok = Save(*imaging, single_ended, folder, L"win32-single-ended-window.png") && ok;
        harmcalc::ui::Hide(single_ended);

        Form& push_pull = program.Form3();
        harmcalc::ui::Show(push_pull);
        Type(push_pull, {{"Text1", "120"}, {"Text2", "75"}, {"Text3", "40"}});
        SendMessageW(ControlWindow(push_pull, "List1"), LB_SETCURSEL, 2, 0);
        Click(push_pull, "Command1");
        ok = Save(*imaging, push_pull, folder, L"win32-push-pull-window.png") && ok;
    }
    imaging->Release();
    if (com)
        CoUninitialize();
    return ok ? 0 : 1;
}
