// Build tool: draws an SVG picture into a square PNG of a given size, for the icon theme's
// fixed-size folders. Usage: trelmo-render-icon INPUT.svg OUTPUT.png SIZE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: trelmo-render-icon INPUT.svg OUTPUT.png SIZE\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // runs in builds without a display
    const QGuiApplication app(argc, argv);
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&sizeOk);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!sizeOk || size <= 0 || size > 4096 || !svg.isValid()) {
        std::fprintf(stderr, "trelmo-render-icon: cannot draw %s at size %s\n", argv[1], argv[3]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "trelmo-render-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
