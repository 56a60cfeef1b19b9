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
class QKeyEvent;

namespace harmcalc::ui {

class TextBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
};

class Label : public QLabel {
  public:
    using QLabel::QLabel;
};

// Space clicks a focused button in Qt; Enter does too, as on every desktop. No button is ever
// a default button, so Enter elsewhere starts nothing.
class CommandButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class ListBox : public QListWidget {
  public:
    using QListWidget::QListWidget;
};

// The top-level window of a Form. Closing it by its frame runs the form's close handler.
class FormWidget : public QWidget {
  public:
    FormWidget() = default;
    std::function<void()> on_frame_close;

  protected:
    void closeEvent(QCloseEvent* event) override;
};

struct Form::Native {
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
