#pragma once
// The window toolkit as the windows see it: windows built from layout tables in twips and the
// handful of operations their handlers use (Show, Hide, End, Text, Caption, ListIndex, Click,
// the rows of a list, closing by the frame, the warning box, the pass just shown). No toolkit
// header appears here; each backend (ui/qt, ui/win32, ui/web) implements these declarations for
// its platform.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harmcalc {
struct PassReport;  // calc/pass.h
}  // namespace harmcalc

namespace harmcalc::ui {

inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels at 96 dpi; each backend scales those to the screen's density.
constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

enum class ControlKind { Label, TextBox, CommandButton, ListBox, Image };

inline constexpr double kDefaultFont = 0.0;  // the control names no font
inline constexpr int kNoTabIndex = -1;

// What a label is for. A result shows a value: a screen reader reads it as that value, its
// text can be selected and copied, and a value wider than the label shows elided. Every other
// label is a caption.
enum class ControlRole { Caption, Result };

// One control of a window as its layout gives it. Fonts named by a control are always bold
// "MS Sans Serif" with the Cyrillic character set; only the size varies.
struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;      // caption, initial text, or the picture's resource name
    int left, top, width, height;  // twips, relative to the client area
    int tab_index;
    double font_points;
    ControlRole role = ControlRole::Caption;
    bool centred = false;  // a label's text stands in the middle of its width
};

// A label that names another control: a screen reader announces the control by it. name, when
// given, replaces the label's caption as the announced name.
struct TitleLayout {
    std::string_view title;
    std::string_view control;
    std::string_view name = {};
};

struct FormLayout {
    std::string_view name;
    std::string_view caption;
    int width, height;  // client area, twips
    std::span<const ControlLayout> controls;
    std::span<const TitleLayout> titles;
};

// Rules every backend follows in building a form from its layout.
// A label of the result role: it reads as its value and its text can be selected.
[[nodiscard]] bool ShowsAResult(const ControlLayout& control);
// The controls in the order of their TabIndex (equal ones as listed): made in this order, so
// that the focus follows it.
[[nodiscard]] std::vector<const ControlLayout*> InTabOrder(const FormLayout& form);
// What a screen reader announces for the control a title names, other than a result (which
// reads as its value): the title's own name when it has one, else the title label's caption
// without the blanks around it.
[[nodiscard]] std::string_view AccessibleName(const FormLayout& form, const TitleLayout& title);

inline constexpr std::string_view kControlFontFamily = "MS Sans Serif";
inline constexpr int kCyrillicCharset = 204;

// The controls the handlers touch. Each backend defines them; the windows only hold references.
class TextBox;
class Label;
class CommandButton;
class ListBox;

// A window of the program, created with its controls from its layout. Subclasses resolve the
// controls their handlers use once, in their constructors, and attach the handlers.
class Form {
  public:
    explicit Form(const FormLayout& layout);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // The control of that name and kind; it must exist in the layout.
    [[nodiscard]] TextBox& TextBoxNamed(std::string_view name) const;
    [[nodiscard]] Label& LabelNamed(std::string_view name) const;
    [[nodiscard]] CommandButton& ButtonNamed(std::string_view name) const;
    [[nodiscard]] ListBox& ListNamed(std::string_view name) const;

    [[nodiscard]] const FormLayout& Layout() const { return layout_; }

    // The backend's window and controls.
    struct NativeParts;
    [[nodiscard]] NativeParts& Native() const { return *native_; }

  private:
    const FormLayout& layout_;
    std::unique_ptr<NativeParts> native_;
};

// Modeless, no owner; the window system places it. Gives the focus to the first control.
void Show(Form& form);
// The window goes out of sight and keeps its controls and their contents.
void Hide(Form& form);
// Ends the program at once: no further event or handler runs.
void End();

// Text of a text box, as typed, in UTF-8.
[[nodiscard]] std::string Text(const TextBox& box);
// Sets a label's caption; a screen reader reads a result label as the text it shows.
void SetCaption(Label& label, std::string_view caption);
// The selected row of a list, -1 when none is selected.
[[nodiscard]] std::int16_t ListIndex(const ListBox& list);
// Fills a list with its rows, in this order, none selected.
void SetRows(ListBox& list, std::span<const std::string_view> rows);

// Click of a button: the toolkit calls handler when the user clicks it (mouse, Space or Enter).
void OnClick(CommandButton& button, std::function<void()> handler);
// Closing the window by its frame (close box, system menu): handler runs instead of the close.
void OnFrameClose(Form& form, std::function<void()> handler);

// Where warnings go: a modal warning box by default; tests observe them instead.
using WarningSink =
    std::function<void(Form& parent, std::string_view title, std::string_view text)>;
void SetWarningSink(WarningSink sink);
// A warning about parent, titled with its caption.
void Warn(Form& parent, std::string_view text);
// The backend's modal warning box, the default sink.
void ShowWarningBox(Form& parent, std::string_view title, std::string_view text);
// A calculation window's pass, handed over once its results are shown or cleared: a backend
// that shows more of the stage than the four results (the page's view below the window) draws
// it from this analysis and makes none of its own. The others take no notice. The report's
// texts live only during the call.
void PassShown(Form& form, const PassReport& pass);
// The decimal separator of the user's regional settings, looked up once and again only when they
// change.
[[nodiscard]] std::string_view RegionalDecimalSeparator();

// The toolkit's side of the program's life: set up before the first window, then the event loop
// until End. Where no display can be reached, the constructor says so and ends the process with
// kExitNoDisplay.
class Application {
  public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the event loop until End; the program's exit status.
    int Run();

    struct Native;

  private:
    std::unique_ptr<Native> native_;
};

inline constexpr int kExitNoDisplay = 1;
inline constexpr std::string_view kNoDisplayMessage =
    "harmcalc: no display can be reached; the calculator needs a desktop session.\n";

}  // namespace harmcalc::ui
