// The pictures of the Qt backend, decoded at build time, for the screen's density.

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <utility>

#include "ui/qt/embedded_pictures.h"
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

}  // namespace

// On a screen of 1.5 device pixels to the logical one or more, the picture drawn at double
// density (name@2x.ext beside name.ext) is nearer the screen than an enlargement; its pixmap
// keeps the logical size of the normal one. The pictures are decoded at build time, so that
// showing them loads no image plugin and no decoder.
QPixmap LoadPicture(const QString& name, qreal device_pixel_ratio) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString dense_name = dot < 0 ? name + QStringLiteral("@2x")
                                       : name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
    QImage image = device_pixel_ratio >= 1.5 ? EmbeddedImage(dense_name) : QImage();
    const bool dense = !image.isNull();
    if (!dense)
        image = EmbeddedImage(name);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}

QLabel* CreatePicture(std::string_view name, QWidget& form) {
    return new Picture(ToQString(name), &form);
}

}  // namespace harmcalc::ui::qt
