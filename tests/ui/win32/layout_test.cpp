// Each Win32 window against its layout: classes and styles, places and sizes at 96 and at 144
// dpi, the fonts the window system actually realised, the list, the emblem, the icon and the
// names screen readers announce. Places, captions and the focus order are checked on every
// backend (behaviour/).

#include <oleacc.h>

#include <cmath>

#include "tests/test_names.h"
#include "tests/ui/win32/win32_fixture.h"
#include "tests/ui/window_cases.h"
#include "tests/ui/window_driver.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::AccessibleName;
using testing_support::AnnotatedNamesAreAnnounced;
using testing_support::Win32WindowTest;

using cases::Kind;
using ExpectedControl = cases::Control;
using ExpectedWindow = cases::Window;

// The standard control that stands for each kind; a result label is a read-only edit.
std::string WindowClassOf(const ExpectedControl& control, bool result) {
    // There is no default case, so a compiler that checks enum switches can point out a Kind added
    // without a window class. The result flag matters for labels alone; the other kinds ignore it.
    switch (control.kind) {
        case Kind::Label:
            return result ? "Edit" : "Static";
        case Kind::TextBox:
            return "Edit";
        case Kind::Button:
            return "Button";
        case Kind::List:
            return "ListBox";
        case Kind::Image:
            return "Static";
    }
    return {};
}

// Any name other than the first two leads to Form3, so a further window in the table needs a
// branch of its own here.
Form& Open(Program& program, const std::string& name) {
    if (name == "Form1")
        return program.Form1();
    if (name == "Form2")
        return program.Form2();
    return program.Form3();
}

std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

// A control's rectangle in its window's client area.
RECT PlaceOf(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // The two corners of the RECT are passed as an array of two points, which is why the count is
    // 2. HWND_DESKTOP as the source means screen coordinates, and the parent's client area is the
    // target, the same origin the layout table uses.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Whether pixels at dpi stand within half a pixel of twips, the layout's exact place.
::testing::AssertionResult Near(long pixels, int twips, UINT dpi) {
    // An inch has 1440 twips, so a pixel is 15 twips at 96 dpi and 10 at 144. For example, 100
    // twips at 96 dpi are 6.67 px: 7 passes and 6 does not. An exact half, such as 125 twips at
    // 144 dpi (12.5 px), passes as either 12 or 13, so the test does not prescribe how halves are
    // rounded.
    const double exact = twips * static_cast<double>(dpi) / 1440.0;
    if (std::abs(static_cast<double>(pixels) - exact) <= 0.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << pixels << " px for " << twips << " twips at " << dpi << " dpi (" << exact << ")";
}

// The font as the window system realised it in a device context.
struct RealisedFont {
    std::string face;
    LONG em_height;  // the character height, without internal leading
    LONG weight;
    BYTE charset;
    bool scalable;
};

// Asks whether the face exists with charset 204, as opposed to a substitute chosen by the font
// mapper. It also carries an expectation of its own: under code page 1251 a missing face fails the
// calling test, while under other code pages the answer is just false and the caller leaves out
// the checks of the realised font.
bool CyrillicControlFaceInstalled() {
    LOGFONTW wanted{};
    wanted.lfCharSet = 204;
    wcscpy(wanted.lfFaceName, L"MS Sans Serif");
    const HDC dc = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found_flag) {
            *reinterpret_cast<bool*>(found_flag) = true;
            // One match settles the question, and returning 0 stops the enumeration. The lambda
            // has to stay without captures to convert to the callback type, so the flag travels
            // through the LPARAM.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    // Under Russian settings it must be there.
    EXPECT_TRUE(found || GetACP() != 1251);
    return found;
}

// Selecting the control's font into a device context makes the system realise it, so the face and
// metrics read here describe what is really drawn, where Requested() gives what was asked for. The
// font handle stays the control's: it is selected out again before the context is released and is
// not deleted.
RealisedFont Realised(HWND control) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // Cell height less internal leading is the em height, the same measure that a negative
    // lfHeight asks for, so the two can be compared directly after a change of sign.
    return {Narrow(face), metrics.tmHeight - metrics.tmInternalLeading, metrics.tmWeight,
            metrics.tmCharSet, (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0};
}

// Reads back the description the font was created from. The font mapper's choice does not alter
// it, so these values can be checked on systems that lack the face.
LOGFONTW Requested(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font;
}

class Win32Layout : public Win32WindowTest, public ::testing::WithParamInterface<ExpectedWindow> {
  protected:
    // Places, sizes and fonts at dpi, against the table.
    static void ExpectLaidOutAt(Form& form, const ExpectedWindow& expected, UINT dpi) {
        RECT client{};
        // A client rectangle starts at 0, 0, so right and bottom are the width and height without
        // the frame.
        GetClientRect(Window(form), &client);
        EXPECT_TRUE(Near(client.right, expected.width, dpi));
        EXPECT_TRUE(Near(client.bottom, expected.height, dpi));
        for (const ExpectedControl& control : expected.controls) {
            SCOPED_TRACE(control.name);
            const HWND hwnd = ControlWindow(form, control.name);
            const RECT place = PlaceOf(hwnd);
            EXPECT_TRUE(Near(place.left, control.left, dpi));
            EXPECT_TRUE(Near(place.top, control.top, dpi));
            EXPECT_TRUE(Near(place.right - place.left, control.width, dpi));
            EXPECT_TRUE(Near(place.bottom - place.top, control.height, dpi));
            if (control.kind == Kind::Image)
                continue;  // a picture has no text
            const LOGFONTW requested = Requested(hwnd);
            // Zero points in the table marks a control that is expected to use the system's
            // message font. Its metrics are requested for the dpi under test, because the height
            // differs from one density to another.
            if (control.points == 0) {
                NONCLIENTMETRICSW metrics{};
                metrics.cbSize = sizeof metrics;
                // A failed ASSERT leaves only this helper: the remaining controls go unchecked,
                // but the calling test carries on after the call.
                ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics,
                                                       &metrics, 0, dpi));
                EXPECT_EQ(Narrow(requested.lfFaceName), Narrow(metrics.lfMessageFont.lfFaceName));
                EXPECT_EQ(requested.lfHeight, metrics.lfMessageFont.lfHeight);
                continue;
            }
            // Elsewhere a scalable face where the bitmap one lacks the size (density_test.cpp).
            if (dpi == 96) {
                EXPECT_EQ(Narrow(requested.lfFaceName), "MS Sans Serif");
            }
            // The height is negative because it asks for an em height rather than a cell height.
            // 12 points give -16 at 96 dpi and -24 at 144; 9.75 points give -13 at 96, and at 144
            // the 19.5 is rounded away from zero to -20.
            EXPECT_EQ(requested.lfHeight, -std::lround(control.points * dpi / 72.0));
            EXPECT_EQ(requested.lfWeight, FW_BOLD);
            EXPECT_EQ(requested.lfCharSet, 204);
            // Where the system has the face with Cyrillic letters (Russian settings), it is
            // what the controls get; elsewhere the font mapper picks a substitute.
            if (!CyrillicControlFaceInstalled())
                continue;
            const RealisedFont realised = Realised(hwnd);
            if (dpi == 96) {
                EXPECT_EQ(realised.face, "MS Sans Serif");
            }
            EXPECT_GE(realised.weight, FW_BOLD);
            EXPECT_EQ(realised.charset, 204);
            EXPECT_EQ(realised.em_height, -requested.lfHeight);
        }
    }
};

TEST_P(Win32Layout, MatchesItsTableAt96Dpi) {
    const ExpectedWindow& expected = GetParam();
    Form& form = Open(*program_, expected.name);
    ShowAndSettle(form);
    const HWND window = Window(form);
    // The pixel and font checks below assume this density, so on a scaled monitor the test stops
    // here instead of reporting a mismatch for every control.
    ASSERT_EQ(GetDpiForWindow(window), 96U);
    EXPECT_EQ(WindowText(window), expected.caption);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    // A resizable frame with the caption, owned by no window.
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

    // The loop over the table finds controls that are missing; counting the direct children also
    // finds ones the table does not know.
    int children = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++children;
    }
    EXPECT_EQ(children, static_cast<int>(expected.controls.size()));
    for (const ExpectedControl& control : expected.controls) {
        SCOPED_TRACE(control.name);
        const HWND hwnd = ControlWindow(form, control.name);
        const bool result = testing_support::IsResult(form, control.name);
        EXPECT_EQ(ClassOf(hwnd), WindowClassOf(control, result));
        const std::string caption = WindowText(hwnd);
        // A null caption in the table means the text is not prescribed; the check for access keys
        // still applies to it.
        if (control.caption != nullptr) {
            EXPECT_EQ(caption, control.caption);
        }
        // No caption carries an access key.
        EXPECT_EQ(caption.find('&'), std::string::npos);
        const auto control_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        const Kind kind = control.kind;
        // Result labels are edits by window class but labels by kind, so they count here among the
        // controls that Tab must skip.
        const bool takes_tab = kind == Kind::TextBox || kind == Kind::Button || kind == Kind::List;
        EXPECT_EQ((control_style & WS_TABSTOP) != 0, takes_tab);
        // The order of the branches matters: plain labels are taken by the second one, so the
        // later test for Kind::Label sees result labels only.
        if (kind == Kind::Button) {
            // Never a default button.
            EXPECT_EQ(control_style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
            EXPECT_EQ(SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
        } else if (kind == Kind::Label && !result) {
            // Without this style a static control would treat an ampersand in its text as a prefix
            // and not draw it.
            EXPECT_NE(control_style & SS_NOPREFIX, 0U);
        } else if (kind == Kind::TextBox) {
            EXPECT_NE(control_style & ES_AUTOHSCROLL, 0U);
            EXPECT_EQ(control_style & ES_READONLY, 0U);
        } else if (kind == Kind::Label) {
            // A result label: read-only, borderless, out of the tab order.
            EXPECT_NE(control_style & ES_READONLY, 0U);
            EXPECT_EQ(control_style & WS_BORDER, 0U);
            EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
        } else if (kind == Kind::List) {
            // Without this style the list box would shrink itself to a whole number of rows and
            // miss the height in the table. Sorting must be off as well: as text, "10" would come
            // before "2".
            EXPECT_NE(control_style & LBS_NOINTEGRALHEIGHT, 0U);
            EXPECT_NE(control_style & WS_VSCROLL, 0U);
            EXPECT_EQ(control_style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_SORT), 0U);
        }
    }
    ExpectLaidOutAt(form, expected, 96);
}

// A move to a 150 % monitor: every place, size and font scales by 1.5, the fonts realised anew.
TEST_P(Win32Layout, IsLaidOutAgainAt144Dpi) {
    const ExpectedWindow& expected = GetParam();
    Form& form = Open(*program_, expected.name);
    ShowAndSettle(form);
    RECT suggested{};
    // The window's present rectangle is offered as the new one, so the top left corner must stay
    // where it is. The size is judged by the client area in ExpectLaidOutAt, not by this
    // rectangle.
    GetWindowRect(Window(form), &suggested);
    SendMessageW(Window(form), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    ExpectLaidOutAt(form, expected, 144);
    RECT moved{};
    GetWindowRect(Window(form), &moved);
    EXPECT_EQ(moved.left, suggested.left);
    EXPECT_EQ(moved.top, suggested.top);
}

INSTANTIATE_TEST_SUITE_P(Windows, Win32Layout, ::testing::ValuesIn(cases::kWindows),
                         harmcalc::testing_support::ByName());

TEST_F(Win32WindowTest, ListHoldsTenRowsAndScrolls) {
    Form& form = program_->Form3();
    ShowAndSettle(form);
    const HWND list = ControlWindow(form, "List1");
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 10);
    for (int row = 0; row < 10; ++row) {
        // LB_GETTEXT is not told the size of the buffer, so it must hold the longest row and its
        // terminator; "10" needs three characters.
        wchar_t text[8] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(Narrow(text), std::to_string(row + 1));
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(ListIndex(form.ListNamed("List1")), -1);
    // Shorter than its rows, so it scrolls.
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &scroll));
    // nMax is inclusive, so ten rows numbered 0 to 9 give 9 - 0 + 1 = 10. The list scrolls when
    // that exceeds the rows that fit on a page.
    EXPECT_GT(scroll.nMax - scroll.nMin + 1, static_cast<int>(scroll.nPage));
}

// The bitmap a picture static shows.
SIZE BitmapSize(HWND picture) {
    const auto bitmap =
        reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    // A static without a bitmap gives 0 x 0, which fails the size checks of the caller. The handle
    // remains the control's and is not deleted here.
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

TEST_F(Win32WindowTest, EmblemIsShownAtItsOwnSizeAndScalesWithTheDpi) {
    Form& form = program_->Form1();
    ShowAndSettle(form);
    const HWND picture = ControlWindow(form, "Image1");
    const SIZE own = BitmapSize(picture);
    EXPECT_EQ(own.cx, 190);
    EXPECT_EQ(own.cy, 196);
    const RECT place = PlaceOf(picture);
    EXPECT_EQ(place.left, 128);
    EXPECT_EQ(place.top, 24);
    EXPECT_EQ(place.right - place.left, 190);
    EXPECT_EQ(place.bottom - place.top, 196);
    EXPECT_EQ(GetWindowLongPtrW(picture, GWL_STYLE) & WS_TABSTOP, 0);

    // A decoded photograph, not an empty bitmap: the corner and the middle differ.
    const HDC dc = GetDC(picture);
    const COLORREF corner = GetPixel(dc, 2, 2);
    // The middle of the 190 x 196 picture.
    const COLORREF middle = GetPixel(dc, 95, 98);
    ReleaseDC(picture, dc);
    EXPECT_NE(corner, middle);

    RECT suggested{};
    GetWindowRect(Window(form), &suggested);
    SendMessageW(Window(form), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    // Measured without pumping messages, so the new bitmap has to be in place by the time
    // WM_DPICHANGED returns. The sizes are one and a half times the original: 190 becomes 285 and
    // 196 becomes 294.
    const SIZE scaled = BitmapSize(picture);
    EXPECT_EQ(scaled.cx, 285);
    EXPECT_EQ(scaled.cy, 294);
}

TEST_F(Win32WindowTest, WindowsShowTheProgramsIconLargeAndSmall) {
    const HWND window = Window(program_->Form1());
    for (const auto& [index, metric] :
         {std::pair{GCLP_HICON, SM_CXICON}, std::pair{GCLP_HICONSM, SM_CXSMICON}}) {
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, index));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        // The mask is measured because every icon has one, whereas a monochrome icon has no colour
        // bitmap. Such a mask is twice as high as the icon but equally wide, so the width can be
        // compared in both cases.
        EXPECT_EQ(mask.bmWidth, GetSystemMetrics(metric));
        // GetIconInfo creates new bitmaps that the caller must delete. The icon itself belongs to
        // the window class and is left alone.
        DeleteObject(info.hbmMask);
        if (info.hbmColor != nullptr)
            DeleteObject(info.hbmColor);
    }
}

TEST_F(Win32WindowTest, FooterNamesMethodAndVersion) {
    const std::string footer = WindowText(ControlWindow(program_->Form1(), "Label1"));
    EXPECT_NE(footer.find("1.00"), std::string::npos);
    EXPECT_NE(GetWindowLongPtrW(ControlWindow(program_->Form1(), "Label1"), GWL_STYLE) & SS_CENTER,
              0);
}

TEST_F(Win32WindowTest, ScreenReadersAnnounceTitlesAndValues) {
    if (!AnnotatedNamesAreAnnounced())
        GTEST_SKIP() << "this system's accessibility services ignore names set through them";
    Form& form = program_->Form2();
    ShowAndSettle(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(form, "Command1");
    // Built after the click, because Results() reads the labels as they stand. Boxes are expected
    // to be announced by their titles, result labels by the values they show.
    const std::pair<const char*, std::string> named[] = {
        {"Text1", "Iamax (mA)"},      {"Text2", "Ia1 (mA)"},   {"Text3", "Ia0 (mA)"},
        {"Text4", "Ia2 (mA)"},        {"Text5", "Iamin (mA)"}, {"Label9", Results(form)[0]},
        {"Label12", Results(form)[3]}};
    for (const auto& [control, name] : named)
        EXPECT_EQ(AccessibleName(ControlWindow(form, control)), name) << control;

    Form& push_pull = program_->Form3();
    EXPECT_EQ(AccessibleName(ControlWindow(push_pull, "List1")), "Коэффициент асимметрии (%)");
}

}  // namespace
}  // namespace harmcalc::ui
