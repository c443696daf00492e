/*
 * Builds the two-language text table from res/Texts.inc, checks at compile time that row i holds
 * Str id i, and serves texts by id and language, the whole table, and the one-form string
 * resources.
 */
#include "res/StringTable.h"
#include "res/resource.h"

#include <cstddef>

namespace res {

namespace {

constexpr StringRow kRows[] = {
#define TRELMO_TEXT(name, zh, en) {Str::name, zh, en},
#define TRELMO_ALARM(id, name, zh, en, lamp) {Str::id, zh, en},
#include "res/Texts.inc"
#undef TRELMO_ALARM
#undef TRELMO_TEXT
};

constexpr bool rowsFollowIds()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // Row i must carry id i, so that text can index by the id without searching.
        if (static_cast<std::size_t>(kRows[i].id) != i)
            return false;
    }
    return std::size(kRows) == static_cast<std::size_t>(Str::Count);
}
static_assert(rowsFollowIds(), "one row per Str id, in the order of the enumeration");

} // namespace

const char* text(Str id, bool english)
{
    const auto index = static_cast<std::size_t>(id);
    // An id at or past Str::Count yields an empty text rather than reading past the table.
    if (index >= std::size(kRows))
        return "";
    return english ? kRows[index].en : kRows[index].zh;
}

std::span<const StringRow> stringRows()
{
    return kRows;
}

const char* loadString(int resourceId)
{
    switch (resourceId) {
    case IDS_ABOUTBOX:
        return "关于 QVR_LASER (&A)...";
    default:
        return nullptr;
    }
}

} // namespace res
