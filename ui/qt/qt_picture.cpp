// The pictures of the Qt backend: read from the resources for the screen's density.

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <utility>

#include "ui/qt/qt_internal.h"

namespace harmcalc::ui::qt {

namespace {

// The emblem's control: the picture for its window's density, chosen again when the window
// moves to a screen of another density.
class Picture : public QLabel {
  public:
    Picture(QString path, QWidget* parent) : QLabel(parent), path_(std::move(path)) { Choose(); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
            || event->type() == QEvent::DevicePixelRatioChange
#endif
        )
            Choose();
        return QLabel::event(event);
    }

  private:
    void Choose() {
        const qreal ratio = devicePixelRatioF();
        const bool dense = pixmap().devicePixelRatio() > 1.0;
        if (!pixmap().isNull() && dense == (ratio >= 1.5))
            return;
        setPixmap(LoadPicture(path_, ratio));
    }

    QString path_;
};

// The resource path of a picture that a layout names.
QString PicturePath(std::string_view name) {
    return QStringLiteral(":/assets/") + ToQString(name);
}

}  // namespace

// Told no format, Qt asks every image plugin about a picture (loading SVG, GIF, ICO and JPEG
// support at start-up); the resource's suffix names the format well enough.
// On a screen of 1.5 device pixels to the logical one or more, the picture drawn at double
// density (Qt's name@2x.ext beside name.ext) is nearer the screen than an enlargement; its
// pixmap keeps the logical size of the normal one.
QPixmap LoadPicture(const QString& path, qreal device_pixel_ratio) {
    const QFileInfo normal(path);
    const QString dense_path =
        normal.path() + u'/' + normal.completeBaseName() + QStringLiteral("@2x.") + normal.suffix();
    const bool dense = device_pixel_ratio >= 1.5 && QFile::exists(dense_path);
    QImageReader reader(dense ? dense_path : path, normal.suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}

QLabel* CreatePicture(std::string_view name, QWidget& form) {
    return new Picture(PicturePath(name), &form);
}

}  // namespace harmcalc::ui::qt
