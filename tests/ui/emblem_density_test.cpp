// The emblem at the screen's density: the double-density picture from a device pixel ratio of
// 1.5 on, the normal one below, and the same logical size and place either way. Run under
// several QT_SCALE_FACTOR values (tests/ui/CMakeLists.txt).

#include <QPixmap>

#include "tests/ui/ui_fixture.h"
#include "ui/main_window.h"

namespace harmcalc::ui {
namespace {

using testing_support::QtWindowTest;

class EmblemDensity : public QtWindowTest {
  protected:
    void SetUp() override {
        QtWindowTest::SetUp();
        ShowAndActivate(program_->Form1());
    }
    QLabel& emblem() { return LabelOf(program_->Form1(), "Image1"); }
    // The ratio the run was started with; 1 where none was asked for.
    static qreal AskedRatio() {
        bool ok = false;
        const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        return ok ? factor : 1.0;
    }
    static bool Dense() { return AskedRatio() >= 1.5; }
};

// Without this the rest would pass for the wrong reason.
TEST_F(EmblemDensity, TheWindowHasTheRatioAskedFor) {
    EXPECT_DOUBLE_EQ(Widget(program_->Form1()).devicePixelRatioF(), AskedRatio());
    EXPECT_DOUBLE_EQ(emblem().devicePixelRatioF(), AskedRatio());
}

TEST_F(EmblemDensity, ShowsThePictureDrawnForTheDensity) {
    const QPixmap picture = emblem().pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), Dense() ? 2.0 : 1.0);
    EXPECT_EQ(picture.size(), Dense() ? QSize(380, 392) : QSize(190, 196));
}

TEST_F(EmblemDensity, KeepsItsLogicalSizeAndPlace) {
    EXPECT_EQ(emblem().pixmap().deviceIndependentSize(), QSizeF(190, 196));
    EXPECT_EQ(emblem().geometry(), QRect(128, 24, 190, 196));
    EXPECT_FALSE(emblem().hasScaledContents());
}

}  // namespace
}  // namespace harmcalc::ui
