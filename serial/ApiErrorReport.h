// The text of the port's error box: the failed step, the system's text of the error and the
// port number. Composed into a string sized to fit, so no system text can overrun it.
#pragma once

#include <string>
#include <string_view>

namespace serial {

inline constexpr std::string_view kApiErrorCaption = "Application Error";

[[nodiscard]] std::string composeApiErrorReport(std::string_view step, std::string_view systemText,
                                                unsigned comNumber);

} // namespace serial
