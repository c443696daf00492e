// Prints how fast the serial transport is on a pseudo-terminal: (a) bytes per second through the
// synchronous delivery to the owner window, (b) the turnaround from the last byte of a reply
// arriving to the next request leaving, when the owner's handler queues that request.
// Usage: serial_transport_bench [megabytes=4] [turnarounds=2000]
#include "fw/core/WindowThread.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "serial/SerialPort.h"
#include "support/PseudoTerminal.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using serial::CSerialPort;
using serial::WM_SERIAL_CHAR;
constexpr double kLineBytesPerSecond = 5760.0; // 57600 baud, 10 bits a byte

class CountingOwner : public fw::MessageTarget
{
public:
    std::atomic<std::size_t> bytes = 0;
    CSerialPort* replyPort = nullptr; // set: queue a request after each reply's '*'

    std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) override
    {
        if (message != WM_SERIAL_CHAR)
            return 0;
        bytes.fetch_add(1, std::memory_order_relaxed);
        if (replyPort && wParam == '*')
            replyPort->QueueSend("$12;*");
        return 0;
    }
};

// Writes all of `data` to the non-blocking far end, waiting for room.
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
            continue;
        }
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, 100);
    }
}

// Reads until `count` bytes came back or a second has passed; false on timeout.
bool readExactly(int fd, std::size_t count)
{
    char buffer[256];
    std::size_t got = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (got < count) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got));
        if (n > 0) {
            got += std::size_t(n);
            continue;
        }
        if (Clock::now() > deadline)
            return false;
        pollfd input{fd, POLLIN, 0};
        ::poll(&input, 1, 10);
    }
    return true;
}

// A box means the port reported a failure: the figures of such a run do not count.
fw::ScriptedMessageBoxes g_boxes;

int reportBoxes()
{
    for (const fw::BoxRequest& box : g_boxes.requests())
        std::printf("unexpected box: %s\n", qPrintable(box.text));
    return g_boxes.count() == 0 ? 0 : 1;
}

bool openOn(CSerialPort& port, CountingOwner& owner, testing_support::PseudoTerminal& pty)
{
    if (!pty.isOpen() || !port.OpenDevice(&owner, pty.path(), 1) || !port.BeginMonitor())
        return false;
    fw::waitWhileDispatching([&] { return port.isMonitorAlive(); });
    return true;
}

int throughput(std::size_t megabytes)
{
    testing_support::PseudoTerminal pty;
    CountingOwner owner;
    CSerialPort port(g_boxes);
    if (!openOn(port, owner, pty))
        return 1;
    const std::size_t total = megabytes * 1024 * 1024;
    const std::string chunk(4096, 'x');
    const auto start = Clock::now();
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < total; sent += chunk.size())
            writeAll(pty.farEnd(), chunk.data(), std::min(chunk.size(), total - sent));
    });
    fw::waitWhileDispatching([&] { return owner.bytes.load() >= total; });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    writer.join();
    port.ReleasePort();
    const double rate = double(total) / seconds;
    std::printf(
        "(a) delivery: %zu bytes in %.3f s = %.0f bytes/s = %.1f x a 57600-baud line (goal >= 20 x)\n", total,
        seconds, rate, rate / kLineBytesPerSecond);
    return 0;
}

int turnaround(int rounds)
{
    testing_support::PseudoTerminal pty;
    CountingOwner owner;
    CSerialPort port(g_boxes);
    owner.replyPort = &port;
    if (!openOn(port, owner, pty))
        return 1;
    const std::string reply = "$12;0000000100*";
    std::vector<double> micros;
    micros.reserve(std::size_t(rounds));
    std::atomic<bool> done = false;
    int failures = 0;
    std::thread laser([&] {
        for (int i = 0; i < rounds; ++i) {
            writeAll(pty.farEnd(), reply.data(), reply.size());
            const auto lastByteOut = Clock::now();
            if (!readExactly(pty.farEnd(), 5)) { // "$12;*"
                ++failures;
                continue;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - lastByteOut).count());
        }
        done = true;
    });
    fw::waitWhileDispatching([&] { return done.load(); });
    laser.join();
    port.ReleasePort();
    if (micros.empty())
        return 1;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))];
    };
    std::printf(
        "(b) turnaround over %zu replies: median %.3f ms, p99 %.3f ms, max %.3f ms (goal: median <= 0.5, "
        "p99 <= 2); %d lost\n",
        micros.size(), at(0.5) / 1000.0, at(0.99) / 1000.0, micros.back() / 1000.0, failures);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int a = throughput(std::max<std::size_t>(megabytes, 1));
    const int b = turnaround(std::max(rounds, 1));
    return a | b | reportBoxes();
}
