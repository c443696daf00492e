// The program's pictures by resource id: the lamps and the language marks are drawn by code, the
// application's picture comes from its file (":/trelmo/icons/128.svg", also the desktop's icon).
#pragma once

#include "fw/widgets/Icon.h"

namespace res {

// Picture `id`; a null Icon for an id without a picture.
[[nodiscard]] fw::Icon loadPicture(int id);

} // namespace res
