#include "ui/win32/win32_toolkit.h"

#include <commctrl.h>
#include <oleacc.h>
#include <wincodec.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace harmcalc::ui {

namespace {

constexpr wchar_t kFormClass[] = L"HarmcalcForm";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog manager sends
constexpr LONG kTextLimit = 32767;    // the usual limit of a single-line box
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFormExStyle = 0;

// A picture at its own size and drawn again at twice it, for screens of 1.5 times the density
// and more, where an enlargement would blur.
struct PictureResource {
    std::string_view name;
    int id;
    int double_density_id;
};
constexpr PictureResource kPictures[] = {
    {"emblem.jpg", kEmblemResource, kEmblemDoubleDensityResource}};
constexpr UINT kDoubleDensityFrom = 144;

// The process's toolkit state: one user-interface thread, so plain statics.
struct Toolkit {
    ATOM form_class = 0;
    bool ended = false;
    IWICImagingFactory* imaging = nullptr;
    IAccPropServices* accessibility = nullptr;
    bool com_tried = false;
    bool com_initialised = false;  // ours to undo
};

Toolkit& State() {
    static Toolkit toolkit;
    return toolkit;
}

template <class Interface>
void Release(Interface*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// COM services the windows use, made on first need; tests and tools that build forms without
// an Application get them too.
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

Form::Native* NativeOf(HWND window) {
    return reinterpret_cast<Form::Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

NativeControl* ControlById(Form::Native& native, int id) {
    const auto index = static_cast<std::size_t>(id - kFirstControlId);
    if (id < kFirstControlId || index >= native.controls.size())
        return nullptr;
    return native.controls[index].get();
}

CommandButton* FocusedButton(Form::Native& native) {
    const HWND focus = GetFocus();
    for (const auto& control : native.controls) {
        if (control->hwnd() == focus)
            return dynamic_cast<CommandButton*>(control.get());
    }
    return nullptr;
}

void Click(CommandButton& button) {
    if (button.on_click)
        button.on_click();
}

// A control font: always bold "MS Sans Serif" in the Cyrillic character set.
HFONT CreateControlFont(double points, UINT dpi) {
    const std::wstring face = Widen(kControlFontFamily);
    return CreateFontW(FontHeight(points, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                       kCyrillicCharset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face.c_str());
}

// The toolkit's default font: the system's message font at the window's dpi.
HFONT CreateDefaultFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return CreateFontIndirectW(&metrics.lfMessageFont);
    return nullptr;
}

// The picture of a layout, decoded from the executable's resources with the imaging component
// and scaled to width x height from the drawing that suits the dpi.
HBITMAP LoadPicture(std::string_view name, UINT dpi, int width, int height) {
    const auto* entry = std::find_if(std::begin(kPictures), std::end(kPictures),
                                     [&](const PictureResource& p) { return p.name == name; });
    IWICImagingFactory* imaging = State().imaging;
    if (entry == std::end(kPictures) || imaging == nullptr || width <= 0 || height <= 0)
        return nullptr;
    const HMODULE module = GetModuleHandleW(nullptr);
    const int id = dpi >= kDoubleDensityFrom ? entry->double_density_id : entry->id;
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (resource == nullptr)
        return nullptr;
    const HGLOBAL loaded = LoadResource(module, resource);
    const DWORD size = SizeofResource(module, resource);
    auto* bytes = static_cast<BYTE*>(LockResource(loaded));
    if (bytes == nullptr || size == 0)
        return nullptr;

    HBITMAP bitmap = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    IWICBitmapScaler* scaler = nullptr;
    if (SUCCEEDED(imaging->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(bytes, size)) &&
        SUCCEEDED(imaging->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        // 24 bits: a 32-bit picture would be drawn by its alpha, which a JPEG does not have.
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame, &converted))) {
        IWICBitmapSource* source = converted;
        UINT own_width = 0;
        UINT own_height = 0;
        converted->GetSize(&own_width, &own_height);
        const auto w = static_cast<UINT>(width);
        const auto h = static_cast<UINT>(height);
        if ((own_width != w || own_height != h) &&
            SUCCEEDED(imaging->CreateBitmapScaler(&scaler)) &&
            SUCCEEDED(scaler->Initialize(converted, w, h, WICBitmapInterpolationModeFant))) {
            source = scaler;
        }
        UINT out_width = 0;
        UINT out_height = 0;
        source->GetSize(&out_width, &out_height);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(out_width);
        info.bmiHeader.biHeight = -static_cast<LONG>(out_height);  // top-down, as WIC gives it
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        const UINT stride = (out_width * 3 + 3) & ~3U;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (bitmap != nullptr && FAILED(source->CopyPixels(nullptr, stride, stride * out_height,
                                                           static_cast<BYTE*>(pixels)))) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    Release(scaler);
    Release(converted);
    Release(frame);
    Release(decoder);
    Release(stream);
    return bitmap;
}

// A result label reads as the value it shows: its name follows its text.
void SetAccessibleName(HWND control, const std::wstring& name) {
    if (IAccPropServices* services = State().accessibility) {
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, name.c_str());
    }
}

std::wstring Trimmed(std::wstring text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    const auto last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

// Places, sizes, fonts and the picture for dpi. Old fonts and pictures go only after every
// control has let go of them.
void LayOut(Form::Native& native, UINT dpi) {
    native.dpi = dpi;
    const Form::Native::DpiObjects old = std::exchange(native.objects, {});
    Form::Native::DpiObjects& objects = native.objects;
    objects.default_font = CreateDefaultFont(dpi);
    const HFONT default_font = objects.default_font != nullptr
                                   ? objects.default_font
                                   : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(default_font), FALSE);

    for (const auto& control : native.controls) {
        const ControlLayout& layout = control->layout();
        const int width = Scale(layout.width, dpi);
        const int height = Scale(layout.height, dpi);
        HFONT font = default_font;
        if (layout.font_points != kDefaultFont) {
            HFONT& slot = objects.fonts[layout.font_points];
            if (slot == nullptr)
                slot = CreateControlFont(layout.font_points, dpi);
            font = slot;
        }
        SendMessageW(control->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (layout.kind == ControlKind::Image) {
            objects.picture = LoadPicture(layout.caption, dpi, width, height);
            SendMessageW(control->hwnd(), STM_SETIMAGE, IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(objects.picture));
        }
        // After the picture: a bitmap static sizes itself to its bitmap.
        SetWindowPos(control->hwnd(), nullptr, Scale(layout.left, dpi), Scale(layout.top, dpi),
                     width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(native.window, nullptr, TRUE);
}

// The outer size of a window whose client area is width x height at dpi.
SIZE FrameSize(int width, int height, UINT dpi) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectExForDpi(&rect, kFormStyle, FALSE, kFormExStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Sizes the window for a client area of width x height at the window's dpi. The frame is
// measured afterwards too: a window system may draw it for another dpi than the one asked.
void SetClientSize(Form::Native& native, int left, int top, int width, int height, UINT flags) {
    const SIZE frame = FrameSize(width, height, native.dpi);
    SetWindowPos(native.window, nullptr, left, top, frame.cx, frame.cy,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(native.window, &client);
    if (client.right != width || client.bottom != height) {
        SetWindowPos(native.window, nullptr, 0, 0, frame.cx + width - client.right,
                     frame.cy + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void DpiChanged(Form::Native& native, UINT dpi, const RECT& suggested) {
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

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    Form::Native* native = NativeOf(window);
    if (native == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
        case WM_COMMAND: {
            // After End no handler runs, whatever is still queued.
            if (State().ended)
                return 0;
            const int id = LOWORD(wparam);
            if (lparam == 0) {
                // The dialog manager's Enter: no button is a default button, so Enter clicks
                // only a focused button and starts nothing in a box. Escape (IDCANCEL) does
                // nothing, as there is no cancel button.
                if (id == IDOK) {
                    if (CommandButton* button = FocusedButton(*native))
                        Click(*button);
                }
                return 0;
            }
            if (HIWORD(wparam) == BN_CLICKED) {
                if (auto* button = dynamic_cast<CommandButton*>(ControlById(*native, id)))
                    Click(*button);
            }
            return 0;
        }
        case WM_CLOSE:
            if (State().ended)
                return 0;
            if (native->on_frame_close) {
                native->on_frame_close();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back to the same control.
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus))
                    native->saved_focus = focus;
            } else {
                const HWND focus =
                    native->saved_focus != nullptr ? native->saved_focus : native->first_focusable;
                if (focus != nullptr) {
                    SetFocus(focus);
                    return 0;
                }
            }
            break;
        case WM_DPICHANGED:
            DpiChanged(*native, HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HICON LoadClassIcon(int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), kIconResource, IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

ATOM FormClass() {
    Toolkit& toolkit = State();
    if (toolkit.form_class != 0)
        return toolkit.form_class;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = FormProcedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = LoadClassIcon(SM_CXICON, SM_CYICON);
    window_class.hIconSm = LoadClassIcon(SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kFormClass;
    toolkit.form_class = RegisterClassExW(&window_class);
    return toolkit.form_class;
}

struct ControlStyle {
    const wchar_t* window_class;
    DWORD style;
    DWORD ex_style;
};

ControlStyle StyleOf(const ControlLayout& layout, bool result) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (layout.kind) {
        case ControlKind::Label:
            if (result) {
                // Selectable and copyable, yet passed by Tab as a label is.
                return {WC_EDITW, kChild | ES_READONLY | ES_AUTOHSCROLL | ES_LEFT, 0};
            }
            return {WC_STATICW, kChild | SS_NOPREFIX | (layout.centred ? SS_CENTER : SS_LEFT), 0};
        case ControlKind::TextBox:
            return {WC_EDITW, kChild | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
        case ControlKind::CommandButton:
            return {WC_BUTTONW, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case ControlKind::ListBox:
            return {WC_LISTBOXW,
                    kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                    WS_EX_CLIENTEDGE};
        case ControlKind::Image:
            return {WC_STATICW, kChild | SS_BITMAP, 0};
    }
    return {WC_STATICW, kChild, 0};
}

std::unique_ptr<NativeControl> MakeControl(const ControlLayout& layout, HWND window, bool result) {
    switch (layout.kind) {
        case ControlKind::Label:
            return std::make_unique<Label>(layout, window, result);
        case ControlKind::TextBox:
            return std::make_unique<TextBox>(layout, window);
        case ControlKind::CommandButton:
            return std::make_unique<CommandButton>(layout, window);
        case ControlKind::ListBox:
            return std::make_unique<ListBox>(layout, window);
        case ControlKind::Image:
            return std::make_unique<Picture>(layout, window);
    }
    return nullptr;
}

template <class T>
T& ControlNamed(const Form& form, std::string_view name) {
    const auto& by_name = form.native().by_name;
    const auto found = by_name.find(name);
    assert(found != by_name.end());
    auto* control = dynamic_cast<T*>(found->second);
    assert(control != nullptr);
    return *control;
}

}  // namespace

std::wstring Widen(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

int Scale(int twips, UINT dpi) {
    return MulDiv(TwipsToPixels(twips), static_cast<int>(dpi), 96);
}

LONG FontHeight(double points, UINT dpi) {
    return -static_cast<LONG>(std::lround(points * static_cast<double>(dpi) / 72.0));
}

Form::Native::~Native() {
    if (window != nullptr)
        DestroyWindow(window);
}

Form::Native::DpiObjects::DpiObjects(DpiObjects&& other) noexcept
    : fonts(std::exchange(other.fonts, {})),
      default_font(std::exchange(other.default_font, nullptr)),
      picture(std::exchange(other.picture, nullptr)) {}

Form::Native::DpiObjects& Form::Native::DpiObjects::operator=(DpiObjects&& other) noexcept {
    DpiObjects gone(std::move(*this));
    fonts = std::exchange(other.fonts, {});
    default_font = std::exchange(other.default_font, nullptr);
    picture = std::exchange(other.picture, nullptr);
    return *this;
}

Form::Native::DpiObjects::~DpiObjects() {
    for (const auto& [points, font] : fonts)
        DeleteObject(font);
    if (default_font != nullptr)
        DeleteObject(default_font);
    if (picture != nullptr)
        DeleteObject(picture);
}

Form::Form(const FormLayout& layout) : layout_(layout), native_(std::make_unique<Native>()) {
    EnsureCom();
    Native& native = *native_;
    const std::wstring caption = Widen(layout.caption);
    native.window =
        CreateWindowExW(kFormExStyle, MAKEINTATOM(FormClass()), caption.c_str(), kFormStyle,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                        nullptr, GetModuleHandleW(nullptr), &native);
    // Without a window system to reach (Wine with no X server, a service session) no window
    // can be made; say so and end as on Linux, instead of running with no windows at all. The
    // first window is made right after start-up, so this is where that shows.
    if (native.window == nullptr) {
        std::fwrite(kNoDisplayMessage.data(), 1, kNoDisplayMessage.size(), stderr);
        std::exit(kExitNoDisplay);
    }

    std::vector<const ControlLayout*> by_tab_index;
    for (const ControlLayout& control : layout.controls)
        by_tab_index.push_back(&control);
    std::stable_sort(by_tab_index.begin(), by_tab_index.end(),
                     [](const auto* a, const auto* b) { return a->tab_index < b->tab_index; });

    // Created in TabIndex order, so the dialog manager's Tab follows it; labels and the
    // picture carry no WS_TABSTOP and never take the focus from Tab.
    for (const ControlLayout* control : by_tab_index) {
        const bool result = ShowsAResult(layout, *control);
        const ControlStyle style = StyleOf(*control, result);
        const std::wstring text =
            control->kind == ControlKind::Image ? std::wstring() : Widen(control->caption);
        const int id = kFirstControlId + static_cast<int>(native.controls.size());
        const HWND hwnd =
            CreateWindowExW(style.ex_style, style.window_class, text.c_str(), style.style, 0, 0, 0,
                            0, native.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
        if (control->kind == ControlKind::TextBox)
            SendMessageW(hwnd, EM_LIMITTEXT, kTextLimit, 0);
        if (native.first_focusable == nullptr && (style.style & WS_TABSTOP) != 0)
            native.first_focusable = hwnd;
        native.controls.push_back(MakeControl(*control, hwnd, result));
        native.by_name.emplace(control->name, native.controls.back().get());
    }

    // The tab order does not put each title just before its control, so screen readers get
    // the name from the accessibility service rather than from the neighbouring label.
    for (const TitleLayout& title : layout.titles) {
        const NativeControl& control = ControlNamed<NativeControl>(*this, title.control);
        if (const auto* label = dynamic_cast<const Label*>(&control); label != nullptr) {
            SetAccessibleName(label->hwnd(), Widen(label->layout().caption));
            continue;
        }
        const std::wstring name =
            title.name.empty()
                ? Trimmed(Widen(ControlNamed<Label>(*this, title.title).layout().caption))
                : Widen(title.name);
        SetAccessibleName(control.hwnd(), name);
    }

    const UINT dpi = GetDpiForWindow(native.window);
    LayOut(native, dpi == 0 ? 96 : dpi);
    SetClientSize(native, 0, 0, Scale(layout.width, native.dpi), Scale(layout.height, native.dpi),
                  SWP_NOMOVE);
}

Form::~Form() = default;

TextBox& Form::TextBoxNamed(std::string_view name) const {
    return ControlNamed<TextBox>(*this, name);
}
Label& Form::LabelNamed(std::string_view name) const {
    return ControlNamed<Label>(*this, name);
}
CommandButton& Form::ButtonNamed(std::string_view name) const {
    return ControlNamed<CommandButton>(*this, name);
}
ListBox& Form::ListNamed(std::string_view name) const {
    return ControlNamed<ListBox>(*this, name);
}

HWND Window(const Form& form) {
    return form.native().window;
}

HWND ControlWindow(const Form& form, std::string_view name) {
    return ControlNamed<NativeControl>(form, name).hwnd();
}

const NativeControl* ControlOf(const Form& form, HWND hwnd) {
    for (const auto& control : form.native().controls) {
        if (control->hwnd() == hwnd)
            return control.get();
    }
    return nullptr;
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return Narrow(text);
}

void Show(Form& form) {
    Form::Native& native = form.native();
    ShowWindow(native.window, SW_SHOW);
    SetForegroundWindow(native.window);
    native.saved_focus = native.first_focusable;
    if (native.first_focusable != nullptr)
        SetFocus(native.first_focusable);
}

void Hide(Form& form) {
    ShowWindow(form.native().window, SW_HIDE);
}

void End() {
    State().ended = true;
    PostQuitMessage(0);
}

bool Ended() {
    return State().ended;
}

std::string Text(const TextBox& box) {
    return WindowText(box.hwnd());
}

void SetCaption(Label& label, std::string_view caption) {
    const std::wstring text = Widen(caption);
    SetWindowTextW(label.hwnd(), text.c_str());
    if (label.is_result())
        SetAccessibleName(label.hwnd(), text);
    UpdateWindow(label.hwnd());
}

std::int16_t ListIndex(const ListBox& list) {
    const LRESULT selected = SendMessageW(list.hwnd(), LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? std::int16_t{-1} : static_cast<std::int16_t>(selected);
}

void SetRows(ListBox& list, std::span<const std::string_view> rows) {
    SendMessageW(list.hwnd(), LB_RESETCONTENT, 0, 0);
    for (const std::string_view row : rows) {
        const std::wstring text = Widen(row);
        SendMessageW(list.hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void OnClick(CommandButton& button, std::function<void()> handler) {
    button.on_click = std::move(handler);
}

void OnFrameClose(Form& form, std::function<void()> handler) {
    form.native().on_frame_close = std::move(handler);
}

void ShowWarningBox(Form& parent, std::string_view title, std::string_view text) {
    const std::wstring wide_title = Widen(title);
    const std::wstring wide_text = Widen(text);
    MessageBoxW(Window(parent), wide_text.c_str(), wide_title.c_str(), MB_OK | MB_ICONWARNING);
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
    EnsureCom();
}

Application::~Application() {
    Toolkit& toolkit = State();
    Release(toolkit.imaging);
    Release(toolkit.accessibility);
    toolkit.com_tried = false;
    if (std::exchange(toolkit.com_initialised, false))
        CoUninitialize();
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
