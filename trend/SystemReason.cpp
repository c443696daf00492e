#include "trend/SystemReason.h"

#include "trend/LocalText.h"

#include <cerrno>
#include <utility>

namespace trend {

namespace {

// ENOENT on a file that is to be created means its folder is missing.
constexpr std::pair<int, res::Str> kReasons[] = {
    {ENOSPC, res::Str::ReasonNoSpace},     {EROFS, res::Str::ReasonReadOnly},
    {EISDIR, res::Str::ReasonIsDirectory}, {EACCES, res::Str::ReasonNoPermission},
    {EPERM, res::Str::ReasonNoPermission}, {ENOENT, res::Str::ReasonNoFolder},
};

} // namespace

QString systemReason(int error, const std::string& systemText, bool english)
{
    for (const auto& [number, text] : kReasons) {
        if (number == error)
            return localText(text, english);
    }
    return QString::fromStdString(systemText);
}

} // namespace trend
