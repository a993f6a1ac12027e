/*
 * Plays the other program in clipboard tests through Qt's clipboard: it offers a picture or raw
 * file bytes, or takes the current image as rows of pixels.
 */
#include "formats/OtherProgram.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace kv {

void CopyInOtherProgram(const DesktopPicture& picture) {
    // The width comes from the first row, so the picture needs at least one, and no row may be
    // shorter.
    QImage image(int(picture.front().size()), int(picture.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000 | picture[y][x]);
    QGuiApplication::clipboard()->setImage(image);
}

void OfferFileInOtherProgram(const std::string& type, const std::vector<uint8_t>& file) {
    // The clipboard takes ownership in setMimeData, so nothing is deleted here.
    auto* offer = new QMimeData;
    offer->setData(QString::fromStdString(type),
                   QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
    // Qt lists a picture that another program offers also as an image of its own.
    offer->setData("application/x-qt-image", {});
    QGuiApplication::clipboard()->setMimeData(offer);
}

DesktopPicture PasteInOtherProgram() {
    const QImage image = QGuiApplication::clipboard()->image();
    DesktopPicture picture(image.height());
    // The mask drops the alpha byte, leaving 0xRRGGBB.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) picture[y].push_back(image.pixel(x, y) & RGB_MASK);
    return picture;
}

}  // namespace kv
