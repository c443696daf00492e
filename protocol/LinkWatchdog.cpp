/*
 * ReplyScanner counts complete reply frames byte by byte. LinkWatchdog compares that count at each
 * watchdog tick with the count it stored last, to decide whether the laser answered; begin sets
 * the count the next look compares against.
 */
#include "protocol/LinkWatchdog.h"

namespace protocol {

namespace {

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

} // namespace

bool ReplyScanner::take(unsigned char byte)
{
    // A "$" always starts a new body, even inside one, so a frame cut short by a new "$" is
    // dropped.
    if (byte == '$') {
        m_nLength = 0;
        return false;
    }
    if (m_nLength == kOutside)
        return false;
    if (byte == '*') {
        // m_nLength counts the bytes after "$", and 3 means two digits and ";" have passed. So
        // "$12;*" counts as a reply and "$1*" does not.
        const bool reply = m_nLength >= 3; // the code and its ";" are checked on the way
        m_nLength = kOutside;
        return reply;
    }
    const bool fits = m_nLength < 2 ? isDigit(byte) : m_nLength == 2 ? byte == ';' : true;
    if (!fits || static_cast<std::size_t>(m_nLength) >= kLongestReplyBody) {
        m_nLength = kOutside; // noise, or longer than any reply: no reply until the next "$"
        return false;
    }
    ++m_nLength;
    return false;
}

std::size_t ReplyScanner::take(std::span<const unsigned char> bytes)
{
    std::size_t replies = 0;
    for (const unsigned char byte : bytes)
        replies += take(byte) ? 1 : 0;
    return replies;
}

void LinkWatchdog::begin(std::uint64_t replies)
{
    m_nReplies = replies;
    m_bDeferred = false;
    m_bAfterBox = false;
}

WatchdogVerdict LinkWatchdog::look(const WatchdogLook& look)
{
    // A changed count or a reply still in hand counts as an answer. Storing the count now makes
    // each reply count for one look only.
    const bool replied = look.replies != m_nReplies || look.replyInHand;
    m_nReplies = look.replies;
    if (look.boxInsideByte) {
        m_bAfterBox = true;
        return WatchdogVerdict::Held;
    }
    const bool kept = look.periodKept && !m_bAfterBox;
    m_bAfterBox = false;
    if (replied) {
        m_bDeferred = false;
        return WatchdogVerdict::Alive;
    }
    // When the period was not kept, or the previous look was held by a box, one silent look is
    // forgiven as Deferred. The next silent look reports Silent, until a reply or begin clears the
    // deferral.
    if (!kept && !m_bDeferred) {
        m_bDeferred = true;
        return WatchdogVerdict::Deferred;
    }
    return WatchdogVerdict::Silent;
}

} // namespace protocol
