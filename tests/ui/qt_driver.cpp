// The window driver for the Qt backend: real widgets on the offscreen platform, the user's keys
// and clicks through QTest, and a guard that fails a test when a modal dialog appears instead
// of letting it hang.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include "tests/ui/ui_fixture.h"
#include "tests/ui/window_driver.h"
#include "ui/qt/qt_toolkit.h"

namespace harmcalc::ui::testing_support {

namespace {

QWidget& ControlWidget(const Form& form, std::string_view name) {
    auto* widget = Widget(form).findChild<QWidget*>(ToQString(name), Qt::FindDirectChildrenOnly);
    if (widget == nullptr) {
        ADD_FAILURE() << "no control " << name;
        return Widget(form);
    }
    return *widget;
}

Place InTwips(const QRect& rect) {
    return {rect.x() * kTwipsPerPixel, rect.y() * kTwipsPerPixel, rect.width() * kTwipsPerPixel,
            rect.height() * kTwipsPerPixel};
}

Qt::KeyboardModifiers QtModifiers(Modifiers modifiers) {
    Qt::KeyboardModifiers qt;
    if (modifiers.shift)
        qt |= Qt::ShiftModifier;
    if (modifiers.control)
        qt |= Qt::ControlModifier;
    return qt;
}

class QtDriver final : public WindowDriver {
  public:
    QtDriver() { StartModalGuard(modal_guard_); }
    ~QtDriver() override {
        modal_guard_.stop();
        QApplication::processEvents();
    }
    QtDriver(const QtDriver&) = delete;
    QtDriver& operator=(const QtDriver&) = delete;

    void ShowAndActivate(Form& form) override {
        if (!Widget(form).isVisible())
            Show(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Widget(form)));
    }

    void TypeInto(Form& form, std::string_view box, std::string_view text) override {
        auto& edit = Control<QLineEdit>(form, box);
        QTest::mouseClick(&edit, Qt::LeftButton);
        edit.selectAll();
        if (text.empty()) {
            QTest::keyClick(&edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(&edit, ToQString(text));
        }
    }

    void TypeAtTheFocus(std::string_view text) override {
        QTest::keyClicks(Focus(), ToQString(text));
    }

    void Click(Form& form, std::string_view button) override {
        QTest::mouseClick(&Control<QPushButton>(form, button), Qt::LeftButton);
    }

    void ClickRow(Form& form, std::string_view list, int row, Modifiers modifiers) override {
        auto& widget = Control<ListBox>(form, list);
        QListWidgetItem* item = widget.item(row);
        ASSERT_NE(item, nullptr);
        widget.scrollToItem(item);
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, QtModifiers(modifiers),
                          widget.visualItemRect(item).center());
    }

    void Press(Key key, Modifiers modifiers) override {
        Qt::KeyboardModifiers qt = QtModifiers(modifiers);
        Qt::Key qt_key = Qt::Key_unknown;
        switch (key) {
            case Key::Tab:
                qt_key = Qt::Key_Tab;
                break;
            case Key::Return:
                qt_key = Qt::Key_Return;
                break;
            case Key::KeypadEnter:
                qt_key = Qt::Key_Enter;
                qt |= Qt::KeypadModifier;
                break;
            case Key::Space:
                qt_key = Qt::Key_Space;
                break;
            case Key::Escape:
                qt_key = Qt::Key_Escape;
                break;
            case Key::Up:
                qt_key = Qt::Key_Up;
                break;
            case Key::Down:
                qt_key = Qt::Key_Down;
                break;
            case Key::Home:
                qt_key = Qt::Key_Home;
                break;
            case Key::End:
                qt_key = Qt::Key_End;
                break;
        }
        QTest::keyClick(Focus(), qt_key, qt);
    }

    void CloseByFrame(Form& form) override { Widget(form).close(); }

    void ResizeFrame(Form& form, int width, int height) override {
        Widget(form).resize(width, height);
        QApplication::processEvents();
    }

    std::string Text(const Form& form, std::string_view control) override {
        const QWidget& widget = ControlWidget(form, control);
        if (const auto* label = qobject_cast<const QLabel*>(&widget))
            return label->text().toStdString();
        if (const auto* box = qobject_cast<const QLineEdit*>(&widget))
            return box->text().toStdString();
        if (const auto* button = qobject_cast<const QPushButton*>(&widget))
            return button->text().toStdString();
        return {};
    }

    std::string Tooltip(const Form& form, std::string_view control) override {
        return ControlWidget(form, control).toolTip().toStdString();
    }

    std::optional<std::string> AccessibleName(const Form& form, std::string_view control) override {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(&ControlWidget(form, control));
        if (accessible == nullptr)
            return "(no accessible object)";
        return accessible->text(QAccessible::Name).toStdString();
    }

    std::string CopyOfResult(Form& form, std::string_view label) override {
        auto& widget = Control<QLabel>(form, label);
        QApplication::clipboard()->clear();
        widget.setSelection(0, static_cast<int>(widget.text().size()));
        QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text().toStdString();
    }

    bool TextFits(const Form& form, std::string_view label) override {
        const auto& widget = Control<QLabel>(form, label);
        return QFontMetrics(widget.font()).horizontalAdvance(widget.text()) <=
               widget.contentsRect().width();
    }

    std::string FocusName(const Form&) override {
        QWidget* focus = QApplication::focusWidget();
        return focus == nullptr ? std::string("(none)") : focus->objectName().toStdString();
    }

    Place PlaceOf(const Form& form, std::string_view control) override {
        return InTwips(ControlWidget(form, control).geometry());
    }
    Place ClientArea(const Form& form) override { return InTwips(Widget(form).rect()); }
    Place Frame(const Form& form) override {
        const QRect frame = Widget(form).frameGeometry();
        return {frame.x(), frame.y(), frame.width(), frame.height()};
    }
    int ChildCount(const Form& form) override {
        return static_cast<int>(
            Widget(form).findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    }
    bool Visible(const Form& form) override { return Widget(form).isVisible(); }
    std::string Title(const Form& form) override {
        return Widget(form).windowTitle().toStdString();
    }

    bool EventLoopEndsAfter(const std::function<void()>& action) override {
        // Qt would end the loop itself once the last window closed; only End may end it here.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        const int status = RunLoop(action, 10000);
        QGuiApplication::setQuitOnLastWindowClosed(true);
        return status == kEnded;
    }

    bool EventLoopRunsOnAfter(const std::function<void()>& action, int while_ms) override {
        return RunLoop(action, while_ms) == kGuarded;
    }

  private:
    static constexpr int kEnded = 0;  // End's status
    static constexpr int kGuarded = 101;

    static QWidget* Focus() {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr) << "no control has the focus";
        return focus;
    }

    static int RunLoop(const std::function<void()>& action, int guard_ms) {
        QTimer::singleShot(0, action);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &guard,
                         [] { QCoreApplication::exit(kGuarded); });
        guard.start(guard_ms);
        const int status = QCoreApplication::exec();
        guard.stop();
        return status;
    }

    QTimer modal_guard_;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() {
    return std::make_unique<QtDriver>();
}

}  // namespace harmcalc::ui::testing_support
