// Another program on the desktop, for the clipboard tests. With PPM files:
//   clipboard-peer put FILE         offers the picture until it is stopped
//   clipboard-peer fill WIDTH HEIGHT RRGGBB   offers a picture of one colour until it is stopped
//   clipboard-peer nopng FILE       offers the picture as PNG, of which it gives nothing, and as BMP
//   clipboard-peer slow FILE        offers the picture as PNG and as BMP, and answers each request for it
//                                   six seconds late with nothing, having added its type to the file "asked"
//   clipboard-peer get FILE WIDTH   waits for a picture of that width on the clipboard, and saves it
//   clipboard-peer hang TEXT        takes the clipboard for the text, and answers no request for two minutes
//   clipboard-peer late FILE SECONDS   offers the picture, answers nothing for that long, then answers all;
//                                   it writes the file "answering" as it begins to
// Those that offer write the file "offered" in the current folder once the clipboard is theirs.
#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>

// As an owner whose conversion to one of the types it offers fails.
class WithoutPNG : public QMimeData {
public:
    explicit WithoutPNG(const QImage& image) {
        QBuffer file(&bmp);
        image.save(&file, "BMP");
    }
    QStringList formats() const override { return {"image/png", "image/bmp"}; }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

private:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        return type == "image/bmp" ? bmp : QByteArray();
    }

    QByteArray bmp;
};

// As an owner that lists its types at once and then keeps the reader waiting for each.
class Slow : public QMimeData {
public:
    QStringList formats() const override { return {"image/png", "image/bmp"}; }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

private:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        QFile asked("asked");
        asked.open(QIODevice::Append);
        asked.write(type.toLatin1() + "\n");
        asked.close();
        QThread::sleep(6);
        return QByteArray();
    }
};

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 3) return 2;
    const QString command = argv[1], file = argv[2];
    QClipboard& clipboard = *QGuiApplication::clipboard();
    const auto offer = [&](const QImage& image) {
        clipboard.setImage(image);  // which asks the server who owns the clipboard before it returns
        QFile("offered").open(QIODevice::WriteOnly);
        return application.exec();
    };
    if (command == "put") return offer(QImage(file));
    if (command == "nopng") {
        clipboard.setMimeData(new WithoutPNG(QImage(file)));
        QFile("offered").open(QIODevice::WriteOnly);
        return application.exec();
    }
    if (command == "slow") {
        clipboard.setMimeData(new Slow);
        QFile("offered").open(QIODevice::WriteOnly);
        return application.exec();
    }
    if (command == "hang") {
        clipboard.setText(file);
        QFile("offered").open(QIODevice::WriteOnly);
        QThread::sleep(120);  // a session that failed on the way leaves none behind for long
        return 0;
    }
    if (command == "late" && argc >= 4) {
        clipboard.setImage(QImage(file));
        QFile("offered").open(QIODevice::WriteOnly);
        QThread::sleep(QString(argv[3]).toInt());
        QFile("answering").open(QIODevice::WriteOnly);
        return application.exec();
    }
    if (command == "fill" && argc >= 5) {
        QImage image(QString(argv[2]).toInt(), QString(argv[3]).toInt(), QImage::Format_RGB32);
        image.fill(QColor("#" + QString(argv[4])));
        return offer(image);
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
