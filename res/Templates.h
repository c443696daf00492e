// The program's dialog templates: 102, the panel, and 100, the about box.
#pragma once

#include "fw/widgets/DialogTemplate.h"

namespace res {

[[nodiscard]] const fw::DialogTemplate& panelTemplate();
[[nodiscard]] const fw::DialogTemplate& aboutTemplate();

} // namespace res
