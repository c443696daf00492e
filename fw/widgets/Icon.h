// An icon loaded from the program's resources, remembered together with its resource id so
// that the panel (and its tests) can tell which picture a lamp shows.
#pragma once

#include <QIcon>

namespace fw {

struct Icon
{
    int id = 0; // resource id; 0 for no icon
    QIcon icon;

    [[nodiscard]] bool isNull() const { return id == 0; }
};

// Loads icon `id` from the resources (":/trelmo/icons/<id>.svg"); an id without a picture
// gives a null Icon.
[[nodiscard]] Icon loadIcon(int id);

} // namespace fw
