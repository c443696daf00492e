// The tests' settings folder: QSettings of every test program and XDG_CONFIG_HOME of the
// programs they start point into it (set up by test_main.cpp).
#pragma once

#include <QString>

namespace testing_support {

[[nodiscard]] QString settingsFolder();

} // namespace testing_support
