// What the line has delivered, as the monitor thread saw it. The owner's link watchdog reads it
// to judge the laser by the line, not by how far the window thread has got with the bytes.
#pragma once

#include <atomic>
#include <cstdint>

namespace serial {

struct LineTraffic
{
    std::atomic<std::uint64_t> bytesReceived{0}; // every byte read, over the port object's life
    std::atomic<bool> inputInHand{false};        // bytes read and handed over, not yet handled
    // The thread waits for the owner to handle what it handed over (bytes, or the notice of a
    // write), and reads nothing meanwhile.
    std::atomic<bool> waitingForOwner{false};
    // Writes the owner has been told of (its notice handled): after that the thread reads again.
    std::atomic<std::uint64_t> writesNoticed{0};
};

} // namespace serial
