#pragma once
// The Qt backend of the window toolkit: each control kind is the Qt widget that stands for it,
// and a window is a plain top-level QWidget. Tests, the screenshots and the start-up probe
// reach the widgets through here; the window files never do.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "ui/toolkit.h"

class QCloseEvent;
class QContextMenuEvent;
class QEvent;
class QKeyEvent;

namespace harmcalc::ui {

// Its caret stops blinking a few seconds after the last input, as on Windows.
class TextBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    bool event(QEvent* event) override;
};

// A result label shows its value elided with "…" when the value is wider than the label; the
// whole value stays its tooltip, its accessible name and what a copy gives.
class Label : public QLabel {
  public:
    using QLabel::QLabel;
    // The text the label stands for: its caption, or a result's whole value.
    [[nodiscard]] const QString& Value() const { return value_; }
    void SetValue(const QString& value);
    [[nodiscard]] bool Elided() const { return text() != value_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CopyValue() const;

    QString value_;
};

// Space clicks a focused button in Qt; Enter does too, as on every desktop. No button is ever
// a default button, so Enter elsewhere starts nothing.
class CommandButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// With no row selected, the first Up, Down or Home selects the first row, as in the Win32 list
// box. Ctrl+Space and Ctrl+click clear the selected row (and Ctrl+Space takes it again), as Qt's
// single selection does.
class ListBox : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The top-level window of a Form. Closing it by its frame runs the form's close handler; a
// change of the regional settings has the decimal separator looked up again.
class FormWidget : public QWidget {
  public:
    FormWidget() = default;
    std::function<void()> on_frame_close;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

struct Form::NativeParts {
    FormWidget window;
    QWidget* first_focusable = nullptr;
};

// UTF-8 texts of the layouts and the core into Qt's strings.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window of a form, as Qt sees it.
[[nodiscard]] QWidget& Widget(const Form& form);

// The control called name; it must exist and be of type T.
template <class T>
T& Control(const Form& form, std::string_view name) {
    auto* control = Widget(form).findChild<T*>(ToQString(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(control != nullptr);
    return *control;
}

// Once per process, after the QApplication and before any window: application name and
// version, the program's icon, the look, and font substitutes for "MS Sans Serif", which no
// Linux desktop has. Application does it; tests and tools that make their own QApplication
// call it themselves.
void PrepareApplication();

// Whether a window system can be looked for at all. Inline, so that the bare window of the
// start-up benchmark asks exactly this without linking the program.
[[nodiscard]] inline bool DisplayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace harmcalc::ui
