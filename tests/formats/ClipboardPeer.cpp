// Another program on the desktop, for the clipboard tests. With PPM files:
//   clipboard-peer put FILE         offers the picture until it is stopped
//   clipboard-peer fill WIDTH HEIGHT RRGGBB   offers a picture of one colour until it is stopped
//   clipboard-peer get FILE WIDTH   waits for a picture of that width on the clipboard, and saves it
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 3) return 2;
    const QString command = argv[1], file = argv[2];
    QClipboard& clipboard = *QGuiApplication::clipboard();
    if (command == "put") {
        clipboard.setImage(QImage(file));
        return application.exec();
    }
    if (command == "fill" && argc >= 5) {
        QImage image(QString(argv[2]).toInt(), QString(argv[3]).toInt(), QImage::Format_RGB32);
        image.fill(QColor("#" + QString(argv[4])));
        clipboard.setImage(image);
        return application.exec();
    }
    if (command != "get" || argc < 4) return 2;
    const int width = QString(argv[3]).toInt();
    for (int tries = 0; tries < 200; ++tries) {
        const QImage image = clipboard.image();
        if (image.width() == width) return image.save(file, "PPM") ? 0 : 1;
        QThread::msleep(100);
        application.processEvents();
    }
    return 1;
}
