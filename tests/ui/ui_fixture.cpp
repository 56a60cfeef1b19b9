#include "tests/ui/ui_fixture.h"

#include "tests/ui/window_cases.h"

#include <QLocale>
#include <QWidget>

namespace harmcalc::ui::testing_support {

void QtWindowTest::SetUp() {
    SetWarningSink([this](Form&, std::string_view title, std::string_view text) {
        warnings_.push_back({ToQString(title), ToQString(text)});
    });
    program_ = std::make_unique<Program>();
    StartModalGuard(modal_guard_);
}

void StartModalGuard(QTimer& guard) {
    guard.setInterval(50);
    QObject::connect(&guard, &QTimer::timeout, &guard, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal dialog: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    guard.start();
}

void QtWindowTest::TearDown() {
    modal_guard_.stop();
    program_.reset();
    SetWarningSink({});
    QApplication::processEvents();
}

void QtWindowTest::ShowAndActivate(Form& form) {
    Show(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Widget(form)));
}

void QtWindowTest::TypeInto(QLineEdit& box, const QString& text) {
    QTest::mouseClick(&box, Qt::LeftButton);
    box.selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(&box, Qt::Key_Delete);
    } else {
        QTest::keyClicks(&box, text);
    }
}

void QtWindowTest::TypeBoxes(Form& form, const std::vector<QString>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TypeInto(Control<QLineEdit>(form, "Text" + std::to_string(i + 1)), texts[i]);
    }
}

QString ExpectedSeparator() {
    return QString::fromStdString(cases::ExpectedSeparator());
}

}  // namespace harmcalc::ui::testing_support
