// A text of the program's string table, in the language the panel shows, as a QString.
#pragma once

#include "res/StringTable.h"

#include <QString>

namespace trend {

inline QString localText(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

} // namespace trend
