#include "cli/MessageText.h"

#include "protocol/Frames.h"

#include <algorithm>
#include <cstdio>

namespace cli {

std::string escapeControls(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

std::string quoted(std::string_view text)
{
    std::string shown = "\""; // appended: GCC 12 at -O3 reports a false -Wrestrict in `"x" + string`
    shown += escapeControls(text);
    return shown + '"';
}

std::string shownFrame(std::string_view frame)
{
    constexpr std::string_view kWrite = protocol::kPrefixSysParamWrite;
    if (!frame.starts_with(kWrite))
        return escapeControls(frame);
    const std::size_t tokenEnd = std::min(frame.find_first_of(",*", kWrite.size()), frame.size());
    std::string masked(kWrite);
    masked += "<token>";
    masked += frame.substr(tokenEnd);
    return escapeControls(masked);
}

} // namespace cli
