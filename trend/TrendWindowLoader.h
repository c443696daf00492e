// Opens trend windows from the trend window module, loading the module (and with it Qt Charts)
// on the first call. The module is looked for where the installation puts it, relative to the
// program: no setting or environment variable changes which file is loaded.
#pragma once

#include "trend/TrendView.h"

namespace trend {

// The module beside the running program, at its installed place.
[[nodiscard]] QString installedTrendModule();

// A factory that loads `modulePath` on first use.
[[nodiscard]] TrendViewFactory trendModuleFactory(const QString& modulePath);

} // namespace trend
