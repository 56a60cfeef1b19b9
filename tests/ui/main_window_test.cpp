// The main window and the program's one-way road from it, as a user takes it.

#include <QIcon>
#include <QPixmap>

#include "tests/ui/ui_fixture.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using testing_support::ExpectedSeparator;
using testing_support::WindowTest;

class MainWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ShowAndActivate(program_->Form1());
    }
    Form& main() { return program_->Form1(); }
};

TEST_F(MainWindowTest, StartsAloneWithTheFocusOnSingleEnded) {
    EXPECT_TRUE(Widget(main()).isVisible());
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
    EXPECT_EQ(FocusName(), "Command1");
}

TEST_F(MainWindowTest, SingleEndedHidesTheMainWindowAndShowsForm2) {
    Click(Button(main(), "Command1"));
    EXPECT_FALSE(Widget(main()).isVisible());
    ASSERT_TRUE(program_->HasForm2());
    EXPECT_TRUE(Widget(program_->Form2()).isVisible());
    EXPECT_FALSE(program_->HasForm3());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Widget(program_->Form2())));
    EXPECT_EQ(FocusName(), "Text1");
}

// The main window is hidden, not closed: a close would end the program by the frame's road
// once the event loop runs.
TEST_F(MainWindowTest, TheProgramRunsOnAfterTheChoice) {
    constexpr int kWhile = 300;
    EXPECT_FALSE(EventLoopEndsAfter([this] { Click(Button(main(), "Command1")); }, kWhile));
    EXPECT_TRUE(Widget(program_->Form2()).isVisible());
    program_.reset();
    program_ = std::make_unique<Program>();
    ShowAndActivate(program_->Form1());
    EXPECT_FALSE(EventLoopEndsAfter([this] { Click(Button(main(), "Command2")); }, kWhile));
    EXPECT_TRUE(Widget(program_->Form3()).isVisible());
}

TEST_F(MainWindowTest, PushPullHidesTheMainWindowAndShowsForm3) {
    Click(Button(main(), "Command2"));
    EXPECT_FALSE(Widget(main()).isVisible());
    ASSERT_TRUE(program_->HasForm3());
    EXPECT_TRUE(Widget(program_->Form3()).isVisible());
    EXPECT_FALSE(program_->HasForm2());
}

TEST_F(MainWindowTest, ExitEndsTheProgramWithoutAnotherWindow) {
    EXPECT_TRUE(EventLoopEndsAfter([this] { Click(Button(main(), "Command3")); }));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
}

TEST_F(MainWindowTest, ClosingTheFrameEndsTheProgram) {
    EXPECT_TRUE(EventLoopEndsAfter([this] { Widget(main()).close(); }));
    EXPECT_FALSE(program_->HasForm2());
    EXPECT_FALSE(program_->HasForm3());
}

TEST_F(MainWindowTest, EmblemIsShownAtItsOwnSize) {
    const QLabel& image = LabelOf(main(), "Image1");
    const QPixmap picture = image.pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(190, 196));
    EXPECT_EQ(image.geometry(), QRect(128, 24, 190, 196));
    EXPECT_FALSE(image.hasScaledContents());
    EXPECT_EQ(image.focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, ApplicationIconHasItsSmallSizes) {
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST_F(MainWindowTest, FooterNamesMethodAndVersion) {
    const QString footer = LabelOf(main(), "Label1").text();
    EXPECT_FALSE(footer.isEmpty());
    EXPECT_TRUE(footer.contains(QApplication::applicationVersion()));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.00"));
}

// Start, "PP", three values, a row, "Рассчитать", the labels, "Выход".
TEST_F(MainWindowTest, WholeRunAsAUserDoesIt) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "Command2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    Form& push_pull = program_->Form3();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Widget(push_pull)));
    EXPECT_FALSE(Widget(main()).isVisible());

    ASSERT_EQ(FocusName(), "Text1");
    QTest::keyClicks(QApplication::focusWidget(), "120");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "75");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "40");
    auto& list = Control<ListBox>(push_pull, "List1");
    QListWidgetItem* row = list.item(2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(row).center());
    Click(Button(push_pull, "Command1"));
    std::vector<std::string> expected;
    for (const char* text : {"0.46", "7.69", "0.23", "7.71"}) {
        expected.push_back(
            QString::fromUtf8(text).replace(u'.', ExpectedSeparator()).toStdString());
    }
    EXPECT_EQ(Results(push_pull), expected);
    EXPECT_TRUE(warnings_.empty());

    EXPECT_TRUE(EventLoopEndsAfter([&] { Click(Button(push_pull, "Command2")); }));
    EXPECT_FALSE(Widget(main()).isVisible());
}

}  // namespace
}  // namespace harmcalc::ui
