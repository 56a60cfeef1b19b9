// The main window as Qt shows it: the emblem, the application's icon, the footer. The road from
// it is checked on every backend (behaviour/).

#include <QIcon>
#include <QPixmap>

#include "tests/ui/ui_fixture.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using testing_support::QtWindowTest;

class QtMainWindow : public QtWindowTest {
  protected:
    void SetUp() override {
        QtWindowTest::SetUp();
        ShowAndActivate(program_->Form1());
    }
    Form& main() { return program_->Form1(); }
};

TEST_F(QtMainWindow, EmblemIsShownAtItsOwnSize) {
    const QLabel& image = LabelOf(main(), "Image1");
    const QPixmap picture = image.pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(190, 196));
    EXPECT_EQ(image.geometry(), QRect(128, 24, 190, 196));
    EXPECT_FALSE(image.hasScaledContents());
    EXPECT_EQ(image.focusPolicy(), Qt::NoFocus);
}

TEST_F(QtMainWindow, ApplicationIconHasItsSmallSizes) {
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST_F(QtMainWindow, FooterNamesMethodAndVersion) {
    const QString footer = LabelOf(main(), "Label1").text();
    EXPECT_FALSE(footer.isEmpty());
    EXPECT_TRUE(footer.contains(QApplication::applicationVersion()));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.00"));
}

}  // namespace
}  // namespace harmcalc::ui
