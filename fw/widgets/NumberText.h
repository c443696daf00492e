// Reading numbers out of control texts, as the data exchange does: plain C++ without Qt.
#pragma once

#include <optional>
#include <string_view>

namespace fw {

// An unsigned 32-bit decimal number, optionally surrounded by blanks; anything else (a sign,
// other characters, nothing, a value past 4294967295) gives no value.
[[nodiscard]] std::optional<unsigned> parseUnsigned(std::string_view text);

} // namespace fw
