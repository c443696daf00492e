// The link watchdog's rule, for every program that watches the laser (the panel, the cli): the
// link lives on complete replies, each counted when the last of its bytes was read from the
// line, whenever (and whether) the reply is handled afterwards. Bytes that make no reply (noise,
// a device at the wrong speed, a frame that never ends) never keep a link alive.
#pragma once

#include "protocol/Receiver.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace protocol {

// The longest body a reply can have: what the receiver's buffer holds.
inline constexpr std::size_t kLongestReplyBody = kRecvSize - 1;

// Finds complete replies in the bytes of a line, in the order they were read: "$", two digits,
// ";", at most kLongestReplyBody characters of body in all, "*". A "$" starts a frame afresh
// wherever it comes, as it does in the receiver, so a reply that follows noise or a broken frame
// is still found. One scanner per line; it keeps a frame that is cut between two reads.
class ReplyScanner
{
public:
    // One byte as read; true when it ends a complete reply.
    bool take(unsigned char byte);
    // Bytes as read; how many complete replies they end.
    std::size_t take(std::span<const unsigned char> bytes);
    // Forgets a frame begun (a new line, or a purge threw its rest away).
    void reset() { m_nLength = kOutside; }

private:
    static constexpr int kOutside = -1;
    int m_nLength = kOutside; // characters of the body read so far; kOutside between frames
};

// What the watchdog knows at its look.
struct WatchdogLook
{
    std::uint64_t replies = 0;  // complete replies read so far; a count that only grows
    bool replyInHand = false;   // a reply read waits to be handled: the laser answered, and the
                                // reader is behind (it cannot ask on before it has handled it)
    bool boxInsideByte = false; // a box opened while a received byte was handled is shown: the
                                // line cannot deliver and the laser is not being asked
    bool periodKept = true;     // the polls of the period and this look came on time
};

enum class WatchdogVerdict
{
    Alive,    // a reply was read since the last look, or one read still waits to be handled
    Silent,   // none was: the link is dropped
    Held,     // a box stands inside a byte's handling: nothing is judged, the period starts afresh
    Deferred, // none was, but the period was not kept (the laser may not have been asked): the
              // next look judges, kept or not
};

// One watchdog, looking once a period. The laser is dropped one to two periods after its last
// reply was read; a period that the window thread did not keep puts the verdict off by one
// period at most, so a window thread held up on every period cannot keep a silent laser.
class LinkWatchdog
{
public:
    // The first period begins (polling starts): `replies` is the count read so far.
    void begin(std::uint64_t replies);
    [[nodiscard]] WatchdogVerdict look(const WatchdogLook& look);

private:
    std::uint64_t m_nReplies = 0; // the count at the last look
    bool m_bDeferred = false;     // the last look put its verdict off
    bool m_bAfterBox = false;     // the last look was held by a box: this period was cut short
};

} // namespace protocol
