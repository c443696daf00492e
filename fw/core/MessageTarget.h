// A window that receives numbered messages (the serial port's notifications) on the window
// thread. Another thread hands them over synchronously and waits until onMessage has returned.
#pragma once

#include <cstdint>

namespace fw {

class MessageTarget
{
public:
    // Runs on the window thread; the result goes back to the sender.
    virtual std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

protected:
    ~MessageTarget() = default;
};

} // namespace fw
