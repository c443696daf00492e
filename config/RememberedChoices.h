// What the panel remembers between runs, and nothing else: the port of the last successful
// connect (a COM name or a device path) and the language last switched to. Kept with QSettings
// under the application's organisation and name, in the default settings format.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace config {

// The port of the last successful connect; nothing on a first start.
[[nodiscard]] std::optional<std::string> port();
void rememberPort(const std::string& name);

// True for English, false for Chinese; nothing on a first start.
[[nodiscard]] std::optional<bool> english();
void rememberLanguage(bool english);

// Forgets both; the next start is a first start. False when the settings could not be written.
[[nodiscard]] bool forget();

// Where the settings are kept (a file, or a registry key on Windows), for messages.
[[nodiscard]] QString location();

} // namespace config
