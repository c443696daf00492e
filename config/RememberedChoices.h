// What the panel remembers between runs, and nothing else: the port of the last successful
// connect (a COM name or a device path), the language last switched to, and the broker it
// publishes to when publishing was switched on from the system menu. Kept with QSettings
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

// The broker URL that publishing was switched on with; nothing when it is off. Never a
// credential: those come from the environment only.
[[nodiscard]] std::optional<std::string> publishUrl();
void rememberPublishUrl(const std::string& url); // an empty URL forgets it

// Forgets them all; the next start is a first start. False when the settings could not be written.
[[nodiscard]] bool forget();

// Where the settings are kept (a file, or a registry key on Windows), for messages.
[[nodiscard]] QString location();

} // namespace config
