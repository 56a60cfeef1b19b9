// The program's life on the toolkit's side: set-up, COM, the event loop and its end.

#include "ui/win32/win32_internal.h"
// After windows.h, which they build on.
#include <commctrl.h>
#include <oleacc.h>
#include <wincodec.h>

#include <utility>

namespace harmcalc::ui {

namespace win32 {

Toolkit& State() {
    static Toolkit toolkit;
    return toolkit;
}

void EnsureCom() {
    Toolkit& toolkit = State();
    if (toolkit.com_tried)
        return;
    toolkit.com_tried = true;
    // RPC_E_CHANGED_MODE (a multithreaded apartment already) still lets us create the objects.
    toolkit.com_initialised =
        SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                     IID_PPV_ARGS(&toolkit.imaging));
    CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                     reinterpret_cast<void**>(&toolkit.accessibility));
}

void ReleaseCom() {
    Toolkit& toolkit = State();
    Release(toolkit.imaging);
    Release(toolkit.accessibility);
    toolkit.com_tried = false;
    if (std::exchange(toolkit.com_initialised, false))
        CoUninitialize();
}

}  // namespace win32

using win32::State;
using win32::Toolkit;

void End() {
    State().ended = true;
    PostQuitMessage(0);
}

bool Ended() {
    return State().ended;
}

void DispatchMessageOfLoop(MSG& message) {
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const ATOM form_class = State().form_class;
    if (root != nullptr && form_class != 0 &&
        GetClassLongPtrW(root, GCW_ATOM) == static_cast<ULONG_PTR>(form_class) &&
        IsDialogMessageW(root, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

struct Application::Native {};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {
    // The manifest declares it; a program without one (the tests) asks here. Refused when the
    // manifest has already set it, which is as good.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    win32::EnsureCom();
}

Application::~Application() {
    win32::ReleaseCom();
}

int Application::Run() {
    Toolkit& toolkit = State();
    MSG message{};
    while (!toolkit.ended) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
            break;
        DispatchMessageOfLoop(message);
    }
    // The quit that End posted is taken here, so that nothing of it is left for a later loop
    // (the tests run several in one process).
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    toolkit.ended = false;
    return 0;
}

}  // namespace harmcalc::ui
