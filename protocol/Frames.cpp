/*
 * Composes the two request frames that are built at run time; each returns nullopt for input that
 * would not make one well-formed frame.
 */
#include "protocol/Frames.h"

#include <cstdio>

namespace protocol {

std::optional<std::string> composeTextCommand(std::string_view prefix, std::string_view text)
{
    if (text.find_first_of("$*") != std::string_view::npos)
        return std::nullopt;
    std::string frame;
    frame.reserve(prefix.size() + text.size() + 1);
    frame.append(prefix).append(text).push_back('*');
    return frame;
}

std::optional<std::string> composeControlMode(int mode)
{
    // Bounding the value to 0..15 keeps it at two digits, so digits[4] holds "NN*" and its
    // terminator.
    if (mode < 0 || mode > 15)
        return std::nullopt;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d*", mode);
    return std::string(kPrefixControlMode) + digits;
}

} // namespace protocol
