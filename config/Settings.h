// The programs' settings that are environment variables, each read here and nowhere else: the
// write token of the system-parameter block, the COM port overrides, the panel's connect at
// start and trelmo-cli's access code. The service access codes are read by AccessCodes.
#pragma once

#include <optional>
#include <string>

namespace config {

// The write token stands before every written system-parameter block: TRELMO_WRITE_TOKEN,
// default "QX66". A value that is not four printable characters free of the frame's own marks
// ("$", "*", ";" and ",") would break the frame; the default is used then.
inline constexpr const char* kWriteTokenVariable = "TRELMO_WRITE_TOKEN";
inline constexpr const char* kDefaultWriteToken = "QX66";
[[nodiscard]] std::string writeToken();

// The name of the setting that overrides COM `comNumber` ("TRELMO_COM1" ...).
[[nodiscard]] std::string comOverrideVariable(unsigned comNumber);

// The device that TRELMO_COMn names; empty when it is unset or empty, and for COM 0.
[[nodiscard]] std::string comOverride(unsigned comNumber);

// Set to "1", the panel presses Connect by itself once its window runs (demonstrations, the
// README's run command); any other value or none leaves the choice to the operator.
inline constexpr const char* kConnectAtStartVariable = "TRELMO_CONNECT_AT_START";
[[nodiscard]] bool connectAtStart();

// trelmo-cli's access code, when TRELMO_ACCESS_CODE holds one (unset or empty: nothing).
inline constexpr const char* kAccessCodeVariable = "TRELMO_ACCESS_CODE";
[[nodiscard]] std::optional<std::string> accessCodeFromEnvironment();

} // namespace config
