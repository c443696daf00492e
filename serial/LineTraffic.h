// What the line has delivered, as the monitor thread saw it. The owner's link watchdog reads it
// to judge the laser by the line, not by how far the window thread has got with the bytes.
#pragma once

#include <atomic>
#include <cstdint>

namespace serial {

struct LineTraffic
{
    std::atomic<std::uint64_t> bytesReceived{0}; // every byte read, over the port object's life
    // Complete replies read (protocol/LinkWatchdog.h), each counted when its last byte was read,
    // before it is handed over: what the link watchdog judges the laser by.
    std::atomic<std::uint64_t> repliesRead{0};
    // Of those, the replies whose bytes the owner has handled (or that will never reach it: a
    // purge, a stop); fewer while a reply read waits for the owner.
    std::atomic<std::uint64_t> repliesHandedOver{0};
    std::atomic<bool> inputInHand{false}; // bytes read and handed over, not yet handled
    // The thread waits for the owner to handle what it handed over (bytes, or the notice of a
    // write); meanwhile it only reads ahead, counting the replies, and delivers those bytes later.
    std::atomic<bool> waitingForOwner{false};
    // Writes the owner has been told of (its notice handled): after that the thread reads again.
    std::atomic<std::uint64_t> writesNoticed{0};
};

} // namespace serial
