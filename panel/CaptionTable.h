// The captions that the language switch rewrites, in the order it sets them.
#pragma once

#include "res/StringTable.h"

#include <span>

namespace panel {

struct CaptionRow
{
    int id;
    res::Str text;
};

[[nodiscard]] std::span<const CaptionRow> captionTable();

} // namespace panel
