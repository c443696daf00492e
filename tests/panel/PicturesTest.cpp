// The program's pictures: the lamps and the language marks are drawn by code at whatever size
// they are asked for; the application's picture comes from its file. Each is drawn here and its
// pixels read.
#include "res/Pictures.h"
#include "res/resource.h"
#include "support/LampColour.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing_support::Lamp;

struct LampCase
{
    const char* name;
    int id;
    Lamp colour;
    bool big; // the link lamp fills its square; the small lamps two thirds of its width
};

class DrawnLamp : public ::testing::TestWithParam<LampCase>
{
};

// The share of the picture's pixels that are drawn (not transparent).
double drawnShare(const QImage& image)
{
    // Any pixel with a nonzero alpha counts as drawn, even a faint anti-aliased edge; for a 64 by
    // 64 image with 2000 such pixels the share is 2000 / 4096, about 0.49.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return static_cast<double>(drawn) / (image.width() * image.height());
}

TEST_P(DrawnLamp, ShowsItsColourAtEverySize)
{
    const LampCase& lamp = GetParam();
    const fw::Icon icon = res::loadPicture(lamp.id);
    ASSERT_EQ(icon.id, lamp.id);
    ASSERT_FALSE(icon.icon.isNull());
    // The odd sides 21 and 33 make side / 2 round down (10 and 16), so the opaque-centre check
    // also covers pictures whose middle falls between pixels.
    for (int side : {14, 21, 33, 64}) {
        const QImage image = icon.icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.size(), QSize(side, side)) << side;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "a round lamp leaves its corners clear, at " << side;
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255) << side;
        EXPECT_EQ(testing_support::lampIn(image, image.rect()), lamp.colour)
            << testing_support::lampName(testing_support::lampIn(image, image.rect())) << " at " << side;
        // A disc that fills its square covers pi / 4, about 0.785, of it, which is above 0.6. A
        // disc two thirds as wide covers pi / 4 times 4 / 9, about 0.349, which is below 0.45.
        const double share = drawnShare(image);
        if (lamp.big)
            EXPECT_GT(share, 0.6) << side;
        else
            EXPECT_LT(share, 0.45) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnLamp,
                         ::testing::Values(LampCase{"BigGrey", IDI_BIG_GRAY, Lamp::Grey, true},
                                           LampCase{"BigGreen", IDI_BIG_GREEN, Lamp::Green, true},
                                           LampCase{"Red", IDI_RED, Lamp::Red, false},
                                           LampCase{"Grey", IDI_GRAY, Lamp::Grey, false},
                                           LampCase{"Green", IDI_GREEN, Lamp::Green, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnPictures, AHighDensityScreenGetsThePictureAtItsOwnPixels)
{
    // At a device pixel ratio of 2, a 16 by 16 request must come back as 32 by 32 real pixels
    // while still reporting 16 by 16 as its logical size.
    const QPixmap pixmap = res::loadPicture(IDI_GREEN).icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_EQ(testing_support::lampIn(pixmap.toImage(), QRect(0, 0, 32, 32)), Lamp::Green);
}

TEST(DrawnPictures, ADisabledLampIsGreyedAsTheStyleGreysPictures)
{
    const QIcon green = res::loadPicture(IDI_GREEN).icon;
    // The disabled mode is produced from the same icon, so the second check shows that asking for
    // it leaves the normal green picture as it was.
    const QImage disabled = green.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_EQ(testing_support::lampIn(disabled, disabled.rect()), Lamp::Grey);
    EXPECT_EQ(testing_support::lampIn(green.pixmap(QSize(24, 24)).toImage(), QRect(0, 0, 24, 24)),
              Lamp::Green)
        << "the normal picture is not changed by the disabled one";
}

// The language marks: a green word, centred in a box twice as wide as high.
TEST(DrawnPictures, LanguageMarksAreCentredGreenWords)
{
    // Both language marks are drawn into the same 96 by 48 box, twice as wide as it is high.
    for (int id : {IDI_CHINESE, IDI_ENGLISH}) {
        const QImage image = res::loadPicture(id).icon.pixmap(QSize(96, 48)).toImage();
        ASSERT_EQ(image.size(), QSize(96, 48)) << id;
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only pixels more than half opaque extend the ink rectangle, so faint
                // anti-aliased edges do not widen it.
                if (pixel.alpha() > 128)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(ink.isEmpty()) << id;
        EXPECT_GT(ink.width(), ink.height()) << id;
        // The left margin is ink.left(), and the right margin is the distance from ink.right() to
        // the last column, 95. Ink from column 20 to column 73 gives margins of 20 and 22, a
        // difference of 2, which passes.
        EXPECT_LE(std::abs(ink.left() - (image.width() - 1 - ink.right())), 3) << "centred: " << id;
        // The colour is judged only inside the ink rectangle, so the transparent rest of the box
        // does not dilute it.
        EXPECT_EQ(testing_support::lampIn(image, ink), Lamp::Green) << id;
    }
}

TEST(DrawnPictures, TheApplicationsPictureComesFromItsFileAndAnUnknownIdHasNone)
{
    const fw::Icon application = res::loadPicture(IDR_MAINFRAME);
    ASSERT_FALSE(application.isNull());
    EXPECT_EQ(application.icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    // Id 9999 is not a known picture; both the returned Icon and the QIcon inside it must report
    // null.
    EXPECT_TRUE(res::loadPicture(9999).isNull());
    EXPECT_TRUE(res::loadPicture(9999).icon.isNull());
}

} // namespace
