#include "tests/ui/ui_fixture.h"

#include "tests/ui/window_cases.h"

#include <QLocale>
#include <QWidget>

namespace harmcalc::ui::testing_support {

void WindowTest::SetUp() {
    SetWarningSink([this](Form&, std::string_view title, std::string_view text) {
        warnings_.push_back({ToQString(title), ToQString(text)});
    });
    program_ = std::make_unique<Program>();
    modal_guard_.setInterval(50);
    QObject::connect(&modal_guard_, &QTimer::timeout, &modal_guard_, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal dialog: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    modal_guard_.start();
}

void WindowTest::TearDown() {
    modal_guard_.stop();
    program_.reset();
    SetWarningSink({});
    QApplication::processEvents();
}

void WindowTest::ShowAndActivate(Form& form) {
    Show(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Widget(form)));
}

void WindowTest::TypeInto(QLineEdit& box, const QString& text) {
    QTest::mouseClick(&box, Qt::LeftButton);
    box.selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(&box, Qt::Key_Delete);
    } else {
        QTest::keyClicks(&box, text);
    }
}

void WindowTest::TypeBoxes(Form& form, const std::vector<QString>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TypeInto(Control<QLineEdit>(form, "Text" + std::to_string(i + 1)), texts[i]);
    }
}

std::vector<QString> WindowTest::BoxTexts(Form& form, std::size_t count) {
    std::vector<QString> texts;
    for (std::size_t i = 0; i < count; ++i) {
        texts.push_back(Control<QLineEdit>(form, "Text" + std::to_string(i + 1)).text());
    }
    return texts;
}

std::vector<std::string> WindowTest::Results(Form& form) {
    std::vector<std::string> results;
    for (const char* name : {"Label9", "Label10", "Label11", "Label12"}) {
        results.push_back(Control<QLabel>(form, name).text().toStdString());
    }
    return results;
}

std::string WindowTest::FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? std::string("(none)") : focus->objectName().toStdString();
}

bool WindowTest::EventLoopEndsAfter(const std::function<void()>& action, int guard_ms) {
    QTimer::singleShot(0, action);
    // Only a guard against a hang: a loop that End stops returns 0 long before.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(1); });
    guard.start(guard_ms);
    const int status = QCoreApplication::exec();
    guard.stop();
    return status == 0;
}

QString ExpectedSeparator() {
    return QString::fromStdString(cases::ExpectedSeparator());
}

}  // namespace harmcalc::ui::testing_support
