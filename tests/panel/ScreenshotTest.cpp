// The panel rendered by a real X server (Xvfb) in both languages: the pictures are kept as
// build artefacts and must not be blank.
#include "PanelFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {

// How much of the picture is not the window's background, and how many colours it has.
struct Content
{
    double coveredShare = 0;
    int colours = 0;
};

Content measure(const QImage& image, QRgb background)
{
    qsizetype covered = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            if (pixel != background)
                ++covered;
        }
    }
    return {double(covered) / double(image.width() * image.height()), int(colours.size())};
}

class ScreenshotFixture : public PanelFixture
{
protected:
    QImage shoot(const QString& name)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        QTest::qWait(200); // let the server finish drawing
        const QPixmap shot = dlg->screen()->grabWindow(dlg->winId());
        const QString dir = QStringLiteral(TRELMO_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        return shot.toImage();
    }
};

TEST_F(ScreenshotFixture, PanelRendersInBothLanguages)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on Xvfb";
    const QRgb background = dlg->palette().color(QPalette::Window).rgb();
    for (const char* name : {"panel-zh.png", "panel-en.png"}) {
        const QImage image = shoot(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), dlg->size() * dlg->devicePixelRatio());
        const Content content = measure(image, background);
        EXPECT_GT(content.coveredShare, 0.05) << name;
        EXPECT_GT(content.colours, 64) << name; // text, frames, edits and glossy lamps
        dlg->OnBnClickedLanguage();
    }
}

} // namespace
