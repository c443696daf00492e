/*
 * Makes laser answers printable for messages: escapeControls rewrites unprintable bytes,
 * quotedAnswer escapes at most 64 characters and wraps them in quotes, and wholePayload drops the
 * code and separator.
 */
#include "protocol/AnswerText.h"

#include <cstdio>

namespace protocol {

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
            // Room for \xHH and its terminator.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

std::string quotedAnswer(std::string_view answer)
{
    std::string shown = "\""; // appended: GCC 12 at -O3 reports a false -Wrestrict in `"x" + string`
    shown += escapeControls(answer.substr(0, kQuotedAnswerLength));
    shown += '"';
    // The cut is taken before escaping, so the 64 counts raw bytes and the escaped text may be
    // longer.
    if (answer.size() > kQuotedAnswerLength) {
        shown += " (cut at ";
        shown += std::to_string(kQuotedAnswerLength);
        shown += " of ";
        shown += std::to_string(answer.size());
        shown += " characters)";
    }
    return shown;
}

std::string_view wholePayload(const ReplyCuts& cuts)
{
    const std::string_view body = cuts.body;
    // A body of three characters or fewer, such as "13;", gives an empty view.
    return body.size() > kPayloadStart ? body.substr(kPayloadStart) : std::string_view();
}

} // namespace protocol
