/*
 * Prints each value zero-padded to three digits (7 becomes "007"), giving 81 digits for 27 values;
 * any value above 999 yields no block.
 */
#include "SysParamBlock.h"

#include <cstdio>

namespace commands {

std::optional<std::string> composeSysParamBlock(const SysParamValues& values)
{
    std::string block;
    block.reserve(3 * kSysParamFields);
    for (const unsigned value : values) {
        if (value > kSysParamFieldMax) {
            return std::nullopt;
        }
        char field[8];
        std::snprintf(field, sizeof field, "%03u", value);
        block += field;
    }
    return block;
}

} // namespace commands
