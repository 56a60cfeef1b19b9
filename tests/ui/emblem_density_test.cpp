// The emblem at the screen's density: the double-density picture from a device pixel ratio of
// 1.5 on, the normal one below, and the same logical size and place either way. Run under
// several QT_SCALE_FACTOR values (tests/ui/CMakeLists.txt).

#include <QFile>
#include <QImage>
#include <QImageReader>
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

// The pictures are decoded when the program is built: the window shows them without loading an
// image plugin, and what it shows is the asset's own pixels. The maps are read before the asset
// is decoded here, which loads the plugin into this process.
TEST_F(EmblemDensity, ShowsTheAssetDecodedWithoutAnImagePlugin) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("/imageformats/")) << "an image plugin is loaded";
    EXPECT_FALSE(mapped.contains("libjpeg")) << "the JPEG decoder is loaded";

    const QString asset = QStringLiteral(HARMCALC_ASSETS_DIR "/emblem") +
                          (Dense() ? QStringLiteral("@2x.jpg") : QStringLiteral(".jpg"));
    QImageReader reader(asset);
    const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << qPrintable(reader.errorString());
    EXPECT_EQ(emblem().pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

}  // namespace
}  // namespace harmcalc::ui
