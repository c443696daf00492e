// How the programs quote what the laser sent in their messages: control characters escaped, so
// that an answer can neither move a terminal's cursor nor forge a second line, and a long answer
// cut at a stated length with a mark that says so. What is quoted is the answer whole, never the
// few characters a comparison looked at.
#pragma once

#include "protocol/Receiver.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

// The longest answer a message quotes in full; a longer one is cut here.
inline constexpr std::size_t kQuotedAnswerLength = 64;

// Printable ASCII unchanged; a backslash doubled; every other byte (control characters, DEL,
// bytes above 127) as \xHH.
[[nodiscard]] std::string escapeControls(std::string_view text);

// The answer escaped and in double quotes: "E01", "\x1b[2J". One longer than
// kQuotedAnswerLength shows that many characters and says how many it had:
// "1234567890123456789012345678901234567890123456789012345678901234" (cut at 64 of 81 characters).
[[nodiscard]] std::string quotedAnswer(std::string_view answer);

// What the laser answered to a command: the reply's body after its code and separator, whole
// (the cuts of ReplyCuts hold only the characters a row compares).
[[nodiscard]] std::string_view wholePayload(const ReplyCuts& cuts);

} // namespace protocol
