/*
 * Finds a named setting by a linear search of namedSetters(), returning the first match.
 */
#include "protocol/Setters.h"

#include <algorithm>

namespace protocol {

const SetterRow* setterByName(std::string_view name)
{
    const auto rows = namedSetters();
    const auto row = std::ranges::find(rows, name, &SetterRow::name);
    return row == rows.end() ? nullptr : &*row;
}

} // namespace protocol
