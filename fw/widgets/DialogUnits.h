// Dialog units to pixels, as classic dialog managers convert them: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
#pragma once

namespace fw {

struct DialogBaseUnits
{
    int x = 1; // average character width in pixels
    int y = 1; // character height in pixels
};

// The average character width the dialog managers use: the width of the 52 letters A-Z a-z,
// halved per pair and rounded up.
[[nodiscard]] constexpr int averageCharWidth(int widthOfAlphabet52)
{
    return (widthOfAlphabet52 / 26 + 1) / 2;
}

// value * numerator / denominator, rounded half away from zero.
[[nodiscard]] constexpr int mulDivRounded(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

[[nodiscard]] constexpr int duToPixelsX(int du, DialogBaseUnits base)
{
    return mulDivRounded(du, base.x, 4);
}

[[nodiscard]] constexpr int duToPixelsY(int du, DialogBaseUnits base)
{
    return mulDivRounded(du, base.y, 8);
}

} // namespace fw
