#pragma once
// The window toolkit layer: windows built from layout tables in twips, the handful of operations
// the windows use (Show, Hide, End, Text, Caption, ListIndex) and the application's set-up.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace harmcalc::ui {

inline constexpr int kTwipsPerPixel = 15;

// Twips to logical pixels; Qt's high-DPI scaling then keeps the proportions on every screen.
constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// UTF-8 texts of the layouts and the core into Qt's strings.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

enum class ControlKind { Label, TextBox, CommandButton, ListBox, Image };

inline constexpr double kDefaultFont = 0.0;  // the control names no font
inline constexpr int kNoTabIndex = -1;

// One control of a window as its layout gives it. Fonts named by a control are always bold
// "MS Sans Serif"; only the size varies.
struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;      // caption, initial text, or resource path of a picture
    int left, top, width, height;  // twips, relative to the client area
    int tab_index;
    double font_points;
};

// A label that names another control: it becomes that control's buddy, and the control takes
// its caption as the name a screen reader announces.
struct TitleLayout {
    std::string_view title;
    std::string_view control;
};

struct FormLayout {
    std::string_view name;
    std::string_view caption;
    int width, height;  // client area, twips
    std::span<const ControlLayout> controls;
    std::span<const TitleLayout> titles;
};

inline constexpr std::string_view kControlFontFamily = "MS Sans Serif";

// A window of the program, created with its controls from its layout. Subclasses connect the
// Click handlers of their buttons.
class Form : public QWidget {
  public:
    explicit Form(const FormLayout& layout);

    // The control called name; it must exist and be of type T.
    template <class T>
    T& Control(std::string_view name) const {
        auto* control = findChild<T*>(ToQString(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(control != nullptr);
        return *control;
    }

    // The control with the lowest TabIndex that can take the focus.
    [[nodiscard]] QWidget* FirstFocusable() const;

  private:
    QWidget* first_focusable_ = nullptr;
};

// Modeless, no owner; the window system places it. Gives the focus to the first control.
void Show(Form& form);
// The window goes out of sight and keeps its controls and their contents.
void Hide(Form& form);
// Ends the program: the event loop stops; no further handler runs.
void End();

// Text of a text box, as typed.
[[nodiscard]] std::string Text(const QLineEdit& box);
// Sets a label's caption.
void SetCaption(QLabel& label, std::string_view caption);
// The selected row of a list, -1 when none is selected. A list's current row alone is no
// selection: Qt makes a row current when the list takes the focus.
[[nodiscard]] std::int16_t ListIndex(const QListWidget& list);

// Where warnings go: a message box by default; tests observe them instead.
using WarningSink = std::function<void(QWidget& parent, const QString& title, const QString& text)>;
void SetWarningSink(WarningSink sink);
void Warn(QWidget& parent, const QString& title, const QString& text);

// Once per process, before any window: application name and version, the program's icon, the
// look, and font substitutes for "MS Sans Serif", which no Linux desktop has.
void PrepareApplication();

}  // namespace harmcalc::ui
