#include "formats/OtherProgram.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace kv {

void CopyInOtherProgram(const DesktopPicture& picture) {
    QImage image(int(picture.front().size()), int(picture.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000 | picture[y][x]);
    QGuiApplication::clipboard()->setImage(image);
}

DesktopPicture PasteInOtherProgram() {
    const QImage image = QGuiApplication::clipboard()->image();
    DesktopPicture picture(image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) picture[y].push_back(image.pixel(x, y) & RGB_MASK);
    return picture;
}

}  // namespace kv
