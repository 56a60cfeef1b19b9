#pragma once
// The pictures the Qt backend shows, decoded when the program is built (embed_pictures.cpp
// writes them), so that showing them loads no image plugin and no decoder.

#include <QImage>
#include <QStringView>
#include <span>

namespace harmcalc::ui {

struct EmbeddedPicture {
    const char16_t* name;  // as a layout names it: "emblem.jpg", "emblem@2x.jpg", "icon-16.png"
    int width;
    int height;
    qsizetype bytes_per_line;
    QImage::Format format;
    const unsigned char* bits;
};

[[nodiscard]] std::span<const EmbeddedPicture> EmbeddedPictures();

// The picture of that name as an image over the program's own bytes, nothing copied; a null
// image when no picture has the name.
[[nodiscard]] inline QImage EmbeddedImage(QStringView name) {
    for (const EmbeddedPicture& picture : EmbeddedPictures()) {
        if (name == QStringView(picture.name)) {
            return QImage(picture.bits, picture.width, picture.height, picture.bytes_per_line,
                          picture.format);
        }
    }
    return {};
}

}  // namespace harmcalc::ui
