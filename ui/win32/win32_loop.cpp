// The program's life on the toolkit's side: set-up, COM, the event loop and its end.

#include "ui/win32/win32_internal.h"
// After windows.h, which they build on.
#include <commctrl.h>
#include <oleacc.h>
#include <wincodec.h>

#include <utility>

#include "common/regional.h"

namespace harmcalc::ui {

namespace win32 {

Toolkit& State() {
    static Toolkit toolkit;
    return toolkit;
}

namespace {

// An entry point of ole32.dll, or nullptr.
template <class Function>
Function* Ole32Entry(const char* name) {
    const HMODULE ole32 = State().ole32;
    if (ole32 == nullptr)
        return nullptr;
    // Through a function type without parameters, as a cast between function types must go.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(ole32, name)));
}

}  // namespace

void EnsureCom() {
    Toolkit& toolkit = State();
    if (toolkit.com_tried)
        return;
    toolkit.com_tried = true;
    toolkit.ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    auto* initialise = Ole32Entry<decltype(CoInitializeEx)>("CoInitializeEx");
    // RPC_E_CHANGED_MODE (a multithreaded apartment already) still lets us create the objects.
    toolkit.com_initialised =
        initialise != nullptr &&
        SUCCEEDED(initialise(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

HRESULT CreateInstance(REFCLSID class_id, REFIID interface_id, void** object) {
    EnsureCom();
    auto* create = Ole32Entry<decltype(CoCreateInstance)>("CoCreateInstance");
    if (create == nullptr)
        return E_NOINTERFACE;
    return create(class_id, nullptr, CLSCTX_INPROC_SERVER, interface_id, object);
}

void ReleaseCom() {
    Toolkit& toolkit = State();
    Release(toolkit.imaging);
    Release(toolkit.accessibility);
    toolkit.imaging_tried = false;
    toolkit.accessibility_tried = false;
    toolkit.com_tried = false;
    if (std::exchange(toolkit.com_initialised, false)) {
        if (auto* uninitialise = Ole32Entry<decltype(CoUninitialize)>("CoUninitialize"))
            uninitialise();
    }
}

void RegionalSettingsChanged() {
    State().decimal_separator.clear();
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

// The desktop windows show the four results alone.
void PassShown(Form&, const PassReport&) {}

std::string_view RegionalDecimalSeparator() {
    std::string& separator = State().decimal_separator;
    if (separator.empty())
        separator = SystemDecimalSeparator();
    return separator;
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
