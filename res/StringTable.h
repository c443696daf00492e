// Every operator-visible text of the program that exists in Chinese and English, in one table
// looked up by a named id; the panel chooses the column by its language at the moment a text is
// shown. The texts themselves are rows of res/Texts.inc, each next to its name. Plain C++ (UTF-8
// texts), so that any layer can use it.
#pragma once

#include <span>

namespace res {

// The texts by name, in the order of their rows (res/Texts.inc).
enum class Str : int
{
#define TRELMO_TEXT(name, zh, en) name,
#define TRELMO_ALARM(id, name, zh, en, lamp) id,
#include "res/Texts.inc"
#undef TRELMO_ALARM
#undef TRELMO_TEXT
    Count // not a text: the number of rows
};

struct StringRow
{
    Str id;
    const char* zh; // UTF-8
    const char* en;
};

// The alarms' names (the TRELMO_ALARM rows of protocol/Alarms.inc) in the order of the laser's replies and of
// the panel's lamps: the panel's captions, the trend window and the fleet window read them here.
inline constexpr Str kAlarmNames[] = {
#define TRELMO_TEXT(name, zh, en)
#define TRELMO_ALARM(id, name, zh, en, lamp) Str::id,
#include "res/Texts.inc"
#undef TRELMO_ALARM
#undef TRELMO_TEXT
};

// The captions the alarms' lamps start with (UTF-8, the TRELMO_ALARM rows' last column), in the
// same order: the template's texts, before the language switch writes the rows' own.
inline constexpr const char* kAlarmLampCaptions[] = {
#define TRELMO_TEXT(name, zh, en)
#define TRELMO_ALARM(id, name, zh, en, lamp) lamp,
#include "res/Texts.inc"
#undef TRELMO_ALARM
#undef TRELMO_TEXT
};

[[nodiscard]] const char* text(Str id, bool english);
[[nodiscard]] std::span<const StringRow> stringRows();

// The string resources that exist in one form only; nullptr for an id without a string.
[[nodiscard]] const char* loadString(int resourceId);

} // namespace res
