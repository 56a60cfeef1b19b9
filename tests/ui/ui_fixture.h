#pragma once
// The fixture of the tests that reach Qt's widgets themselves (the behaviour tests go through
// the window driver): the offscreen platform, a fresh set of windows for each test, warnings
// recorded instead of shown, and a guard that fails a test when a modal dialog appears instead
// of letting it hang.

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

class QtWindowTest : public ::testing::Test {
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
    static void Click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton); }

    std::unique_ptr<Program> program_;
    std::vector<RecordedWarning> warnings_;

  private:
    QTimer modal_guard_;
};

// The separator the program should write under this process's settings.
QString ExpectedSeparator();

// Starts guard failing the test on, and closing, any modal dialog it finds open: a dialog
// nobody expected would otherwise wait for a click that never comes.
void StartModalGuard(QTimer& guard);

}  // namespace harmcalc::ui::testing_support
