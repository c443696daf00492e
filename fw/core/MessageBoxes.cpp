/*
 * Keeps the button captions of message boxes in one function-local static, copied in and out under
 * a mutex so that any thread can set or read them.
 */
#include "fw/core/MessageBoxes.h"

#include <mutex>

namespace fw {

namespace {

std::mutex& textsLock()
{
    static std::mutex lock;
    return lock;
}

BoxButtonTexts& currentTexts()
{
    static BoxButtonTexts texts;
    return texts;
}

} // namespace

void setBoxButtonTexts(const BoxButtonTexts& texts)
{
    const std::lock_guard lock(textsLock());
    currentTexts() = texts;
}

BoxButtonTexts boxButtonTexts()
{
    const std::lock_guard lock(textsLock());
    return currentTexts();
}

} // namespace fw
