#include "res/Pictures.h"

#include "fw/widgets/DrawnIcon.h"
#include "res/resource.h"

#include <map>

namespace res {

namespace {

// The lamps: grey (off, idle), green (on, a reply), red (an alarm). The link lamp is the big one.
constexpr unsigned kGrey[] = {0xe4e8ec, 0x8d949c, 0x4a4f55};
constexpr unsigned kGreen[] = {0xb8f5b0, 0x22b02c, 0x0c5a12};
constexpr unsigned kRed[] = {0xffc0c0, 0xe02424, 0x7a0a0a};
constexpr double kBig = 15;
constexpr double kSmall = 10;

struct LampRow
{
    int id;
    const unsigned* colours; // light, mid, dark
    double radius;
};

constexpr LampRow kLamps[] = {
    {IDI_BIG_GRAY, kGrey, kBig}, {IDI_BIG_GREEN, kGreen, kBig}, {IDI_RED, kRed, kSmall},
    {IDI_GRAY, kGrey, kSmall},   {IDI_GREEN, kGreen, kSmall},
};

// The language button's marks: the language it switches to, in that language's own script.
struct CaptionRow
{
    int id;
    fw::CaptionLook look;
};

constexpr CaptionRow kCaptions[] = {
    {IDI_CHINESE, {"中文", "Noto Sans CJK SC", 19, 0x1a9e28}},
    {IDI_ENGLISH, {"English", "DejaVu Sans", 15, 0x1a9e28}},
};

fw::Icon drawnPicture(int id)
{
    for (const LampRow& lamp : kLamps) {
        if (lamp.id == id)
            return fw::lampIcon(id, {lamp.colours[0], lamp.colours[1], lamp.colours[2], lamp.radius});
    }
    for (const CaptionRow& caption : kCaptions) {
        if (caption.id == id)
            return fw::captionIcon(id, caption.look);
    }
    return fw::loadIcon(id);
}

} // namespace

fw::Icon loadPicture(int id)
{
    // Made once per run and shared (a QIcon is a shared handle), as pictures from files are.
    // Kept until exit on purpose: an icon engine must not outlive the application object.
    static auto* made = new std::map<int, fw::Icon>;
    if (const auto found = made->find(id); found != made->end())
        return found->second;
    return made->emplace(id, drawnPicture(id)).first->second;
}

} // namespace res
