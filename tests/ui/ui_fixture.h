#pragma once
// One fixture for every window test: the offscreen platform, a fresh set of windows for each
// test, warnings recorded instead of shown, and a guard that fails a test when a modal dialog
// appears instead of letting it hang.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "ui/forms.h"
#include "ui/qt/qt_toolkit.h"

namespace harmcalc::ui::testing_support {

struct RecordedWarning {
    QString title;
    QString text;
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a window and waits until it is active, as a user would find it.
    void ShowAndActivate(Form& form);

    static QLineEdit& Box(Form& form, const char* name) { return Control<QLineEdit>(form, name); }
    static QLabel& LabelOf(Form& form, const char* name) { return Control<QLabel>(form, name); }
    static QPushButton& Button(Form& form, const char* name) {
        return Control<QPushButton>(form, name);
    }

    // Types into a box as a user would: click into it, then the keys.
    static void TypeInto(QLineEdit& box, const QString& text);
    // Types texts into Text1, Text2, ... in turn.
    static void TypeBoxes(Form& form, const std::vector<QString>& texts);
    // The texts of Text1 to TextN.
    static std::vector<QString> BoxTexts(Form& form, std::size_t count);
    static void Click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton); }
    // The four result captions, Label9 to Label12.
    static std::vector<std::string> Results(Form& form);
    // The object name of the widget that has the keyboard focus.
    static std::string FocusName();
    // Runs the event loop until something ends it; true when End stopped it (status 0) before
    // the guard gave up after guard_ms.
    static bool EventLoopEndsAfter(const std::function<void()>& action, int guard_ms = 10000);

    std::unique_ptr<Program> program_;
    std::vector<RecordedWarning> warnings_;

  private:
    QTimer modal_guard_;
};

// The separator the program should write under this process's settings.
QString ExpectedSeparator();

}  // namespace harmcalc::ui::testing_support
