// JSON's own number grammar, which Qt's reader bends: it takes "5." and "05" as numbers. A file
// that a strict reader (jq, python's json) refuses is refused here too.
#pragma once

#include <optional>
#include <string_view>

namespace cli {

// The offset of the first number outside strings that JSON does not allow, or nullopt.
[[nodiscard]] std::optional<std::size_t> firstInvalidNumber(std::string_view json);

} // namespace cli
