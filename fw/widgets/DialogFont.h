// The font of a dialog template and the base units it gives. A face that is not installed
// (宋体 outside Windows) falls back to an installed CJK face, so that Chinese captions render.
#pragma once

#include "fw/widgets/DialogUnits.h"

#include <QFont>

namespace fw {

[[nodiscard]] QFont dialogFont(const char* face, int pointSize);
[[nodiscard]] DialogBaseUnits dialogBaseUnits(const QFont& font);

} // namespace fw
