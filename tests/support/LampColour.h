// The colour of a lamp as drawn in a grabbed window: red or green when a good number of its
// pixels are strongly of that hue, grey otherwise (a selection's blue counts as neither).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace testing_support {

enum class Lamp
{
    Grey,
    Green,
    Red,
};

inline const char* lampName(Lamp lamp)
{
    return lamp == Lamp::Green ? "green" : lamp == Lamp::Red ? "red" : "grey";
}

inline Lamp lampIn(const QImage& image, const QRect& rect)
{
    constexpr int kEnough = 12; // pixels: a lamp drawn at 24 px has about a hundred
    int green = 0;
    int red = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y).toHsv();
            if (pixel.hsvSaturation() < 100 || pixel.value() < 60)
                continue;
            const int hue = pixel.hsvHue();
            if (hue >= 80 && hue <= 160)
                ++green;
            else if (hue <= 20 || hue >= 340)
                ++red;
        }
    }
    if (green >= kEnough && green > red)
        return Lamp::Green;
    if (red >= kEnough)
        return Lamp::Red;
    return Lamp::Grey;
}

} // namespace testing_support
