// Pictures drawn by code at the size they are asked for: crisp at every size and scale, and
// nothing to read, parse or decode (no picture file, no image plug-in) when a window first
// shows them. Each kind is described by a few numbers, so a new lamp colour is one row.
#pragma once

#include "fw/widgets/Icon.h"

namespace fw {

// A round lamp in a 32-unit square: a body lit from the upper left (`light` at its centre of
// light, `mid`, then `dark` at its rim, which is also its outline) under a white gloss.
// Colours are 0xRRGGBB.
struct LampLook
{
    unsigned light;
    unsigned mid;
    unsigned dark;
    double radius; // of the body, in units of the 32-unit square
};

// A word in a 64 x 32-unit box: bold, centred, its baseline at 22.5 units.
struct CaptionLook
{
    const char* text; // UTF-8
    const char* family;
    double size; // pixel size of the font, in units of the box
    unsigned colour;
};

// `id` names the picture: the drawn sizes are kept (Qt's pixmap cache) under it, so one id is
// one picture.
[[nodiscard]] Icon lampIcon(int id, const LampLook& look);
[[nodiscard]] Icon captionIcon(int id, const CaptionLook& look);

} // namespace fw
