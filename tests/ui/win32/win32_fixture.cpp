/*
 * Gives each test a fresh Program and delivers input to its windows, all inside one process-wide
 * Application that has to be registered before an event loop is run. Input helpers send messages
 * straight to a control or hand key messages to DispatchMessageOfLoop, and Pump drains what they
 * leave queued. To test the real loop, an action is parked in a function-local static, started by
 * a timer once the loop runs, while a second timer limits the wait. Accessible names are read
 * through COM, after a probe shows whether annotations take effect.
 */
#include "tests/ui/win32/win32_fixture.h"

#include <oleacc.h>

#include "tests/ui/window_cases.h"

#include <array>

namespace harmcalc::ui::testing_support {

namespace {

Application* the_application = nullptr;

// A timer procedure has no parameter for user data, so the action and the guard's flag are shared
// through statics.
std::function<void()>& PendingAction() {
    static std::function<void()> action;
    return action;
}

bool& GuardFired() {
    static bool fired = false;
    return fired;
}

void CALLBACK RunPendingAction(HWND, UINT, UINT_PTR timer, DWORD) {
    // Timers repeat until killed. This one goes before the action runs, so that an action that
    // handles messages itself is not started again.
    KillTimer(nullptr, timer);
    if (auto action = std::exchange(PendingAction(), {}))
        action();
}

void CALLBACK GuardExpired(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    // Lets EventLoopEndsAfter tell this stop from one the action caused, since both go through
    // End.
    GuardFired() = true;
    End();
}

}  // namespace

Application& TheApplication() {
    return *the_application;
}

void SetTheApplication(Application* application) {
    the_application = application;
}

void Win32WindowTest::SetUp() {
    // Installed before the Program exists, so warnings raised while it is built are recorded too.
    // The sink holds this, so TearDown has to remove it before the fixture goes away.
    SetWarningSink([this](Form&, std::string_view title, std::string_view text) {
        warnings_.push_back({std::string(title), std::string(text)});
    });
    program_ = std::make_unique<Program>();
}

void Win32WindowTest::TearDown() {
    // The windows go while the sink is still in place; the last Pump handles messages left in the
    // queue, so they do not reach the next test.
    program_.reset();
    SetWarningSink({});
    Pump();
}

void Win32WindowTest::ShowAndSettle(Form& form) {
    Show(form);
    Pump();
}

void Win32WindowTest::Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that End meant to stop.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Going on would fetch the reposted WM_QUIT again without end.
            return;
        }
        DispatchMessageOfLoop(message);
    }
}

void Win32WindowTest::TypeInto(HWND box, const std::string& text) {
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_CLEAR, 0, 0);
    // The characters go to box itself, even if the focus moves away during typing.
    for (const wchar_t unit : Widen(text))
        SendMessageW(box, WM_CHAR, unit, 1);
}

void Win32WindowTest::TypeBoxes(Form& form, const std::vector<std::string>& texts) {
    // Boxes are numbered from 1, so texts[0] goes into Text1 and three texts fill Text1 to Text3.
    for (std::size_t i = 0; i < texts.size(); ++i)
        TypeInto(ControlWindow(form, "Text" + std::to_string(i + 1)), texts[i]);
}

std::vector<std::string> Win32WindowTest::BoxTexts(Form& form, std::size_t count) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(WindowText(ControlWindow(form, "Text" + std::to_string(i + 1))));
    return texts;
}

void Win32WindowTest::Click(HWND button) {
    // The queue is not drained here; anything the click posts waits for the caller's next Pump.
    SendMessageW(button, BM_CLICK, 0, 0);
}

void Win32WindowTest::Key(UINT key, bool shift) {
    std::array<BYTE, 256> keys{};
    GetKeyboardState(keys.data());
    const BYTE shift_before = keys[VK_SHIFT];
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys.data());
    const auto scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // The low word is the repeat count and the scan code starts at bit 16: Tab, scan code 0x0F,
    // gives 0x000F0001 here and 0xC00F0001 on release.
    MSG down{GetFocus(), WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)), 0, {}};
    DispatchMessageOfLoop(down);
    Pump();
    MSG up{GetFocus(), WM_KEYUP,
           key,        static_cast<LPARAM>(1 | (scan << 16) | (1U << 30) | (1U << 31)),
           0,          {}};
    DispatchMessageOfLoop(up);
    Pump();
    // The table is read afresh and only Shift is put back, which keeps other changes made while
    // the messages were handled.
    GetKeyboardState(keys.data());
    keys[VK_SHIFT] = shift_before;
    SetKeyboardState(keys.data());
}

std::vector<std::string> Win32WindowTest::Results(Form& form) {
    std::vector<std::string> results;
    for (const char* name : {"Label9", "Label10", "Label11", "Label12"})
        results.push_back(WindowText(ControlWindow(form, name)));
    return results;
}

std::string Win32WindowTest::FocusName(const Form& form) {
    const NativeControl* control = ControlOf(form, GetFocus());
    return control == nullptr ? std::string("(none)") : std::string(control->layout().name);
}

bool Win32WindowTest::EventLoopEndsAfter(const std::function<void()>& action) {
    PendingAction() = action;
    GuardFired() = false;
    // Timer messages are delivered by the loop, so the action runs inside Run and not before it.
    SetTimer(nullptr, 0, 0, RunPendingAction);
    const UINT_PTR guard = SetTimer(nullptr, 0, 10000, GuardExpired);
    const int status = TheApplication().Run();
    KillTimer(nullptr, guard);
    return status == 0 && !GuardFired();
}

std::string ExpectedSeparator() {
    return cases::ExpectedSeparator();
}

std::vector<std::string> Shown(std::initializer_list<const char*> texts) {
    // Under ru_RU settings "2.62" becomes "2,62".
    return cases::WithSeparator(texts, ExpectedSeparator());
}

// The name a screen reader announces for a control, through the platform's accessibility
// services.
std::string AccessibleName(HWND control) {
    // IID_IAccessible, which two MinGW libraries both define.
    constexpr GUID kAccessible = {
        0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return "(no accessible object)";
    }
    VARIANT self{};
    // CHILDID_SELF asks for the name of the object itself, not of an element within it.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string result = "(no name)";
    // The call can succeed without a name, leaving the pointer null, hence both tests. A returned
    // string belongs to the caller and is freed once copied.
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        result = Narrow(name);
        SysFreeString(name);
    }
    accessible->Release();
    return result;
}

// Whether this system's accessibility services give the names set through them (Wine's do not
// yet: they keep to the neighbouring label).
bool AnnotatedNamesAreAnnounced() {
    // Probed once and kept for the process. COM must be initialised on this thread before the
    // first call, or creation fails and false is what stays.
    static const bool announced = [] {
        IAccPropServices* services = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
            return false;
        }
        const HWND probe = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                           nullptr, nullptr, nullptr);
        services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, L"probe");
        // Reading the name back decides; the result of setting it is not consulted.
        const bool given = AccessibleName(probe) == "probe";
        services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 &PROPID_ACC_NAME, 1);
        DestroyWindow(probe);
        services->Release();
        return given;
    }();
    return announced;
}

}  // namespace harmcalc::ui::testing_support
