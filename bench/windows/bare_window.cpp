// A bare Win32 window of the main window's size (464 x 347 client pixels at 96 dpi, scaled to
// the screen's dpi) with the same frame and class icon, and nothing in it: what the window
// system costs before the program adds anything. Built three times, all ending once their first
// paint is done: with the program's manifest (visual styles, dpi awareness) and the common
// controls it names set up as the program sets them up, the floor the program is measured
// against; with the manifest alone, which maps no common controls as it makes none; and plain.

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "bench/windows/first_paint.h"

namespace {

constexpr int kClientWidth = 464;
constexpr int kClientHeight = 347;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            harmcalc::bench::FinishFirstFrame(window);
            PostQuitMessage(0);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int main() {
#ifdef HARMCALC_BARE_COMMON_CONTROLS
    // The library's set-up is what themed controls cost under any program: like the program,
    // this window imports it, so it is mapped and set up before main.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
#endif
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    // The program's icon, large and small, as its form class has them (ui/win32/icon.rc).
    window_class.hIcon = static_cast<HICON>(
        LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                   GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
    window_class.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
    if (window_class.hIcon == nullptr || window_class.hIconSm == nullptr)
        return 2;
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"BareWindow";
    RegisterClassExW(&window_class);

    const UINT dpi = GetDpiForSystem();
    RECT frame{0, 0, MulDiv(kClientWidth, static_cast<int>(dpi), 96),
               MulDiv(kClientHeight, static_cast<int>(dpi), 96)};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, dpi);
    const HWND window = CreateWindowExW(
        0, L"BareWindow", L"Bare window", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    harmcalc::bench::FailWithoutFrame();
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
