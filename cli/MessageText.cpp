/*
 * Thin forwards to the protocol's escaping and quoting, plus shownFrame, which masks the token of
 * a system-parameter write before escaping the frame.
 */
#include "cli/MessageText.h"

#include "protocol/AnswerText.h"
#include "protocol/Frames.h"

#include <algorithm>

namespace cli {

std::string escapeControls(std::string_view text)
{
    return protocol::escapeControls(text);
}

std::string quoted(std::string_view text)
{
    return protocol::quotedAnswer(text);
}

std::string shownFrame(std::string_view frame)
{
    constexpr std::string_view kWrite = protocol::kPrefixSysParamWrite;
    if (!frame.starts_with(kWrite))
        return escapeControls(frame);
    // The token runs to the first comma or asterisk after the prefix; with neither, nothing
    // follows "<token>".
    const std::size_t tokenEnd = std::min(frame.find_first_of(",*", kWrite.size()), frame.size());
    std::string masked(kWrite);
    masked += "<token>";
    masked += frame.substr(tokenEnd);
    return escapeControls(masked);
}

} // namespace cli
