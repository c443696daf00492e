// How trelmo-cli quotes what came from the line or goes to it in its messages and plain output:
// control characters escaped, so that a reply can neither move the cursor nor forge a second
// line, and the system-parameter write token masked, so that it never reaches a terminal or log.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Printable ASCII unchanged; a backslash doubled; every other byte (control characters, DEL,
// bytes above 127) as \xHH.
[[nodiscard]] std::string escapeControls(std::string_view text);

// What the laser answered, escaped and in double quotes, cut after 64 characters with a mark
// that says so: "E01", "\x1b[2J" (protocol::quotedAnswer).
[[nodiscard]] std::string quoted(std::string_view text);

// A frame as messages show it: the token field of a code-66 write replaced by "<token>", then
// escaped.
[[nodiscard]] std::string shownFrame(std::string_view frame);

} // namespace cli
