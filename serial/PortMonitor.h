// The monitor thread of an open port: the only code that touches the QSerialPort, which it
// creates, opens, configures, reads, writes and closes itself. It wakes on a stop request,
// received input or a pending frame and serves them in that order: stop first, then received
// bytes (each handed to the owner synchronously), then the send. A stop still writes the frames
// that are pending (the owner's last words, such as emission off) before the port closes.
#pragma once

#include "fw/core/MessageRoute.h"
#include "fw/core/StopToken.h"
#include "protocol/LinkWatchdog.h"
#include "serial/LineOpen.h"
#include "serial/LineSettings.h"
#include "serial/LineTraffic.h"
#include "serial/SendSlot.h"

#include <QObject>
#include <QSerialPort>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace serial {

// What the thread is asked to open.
struct MonitorSetup
{
    std::string device;
    unsigned comNumber = 0;
    std::uint32_t baudRate = kLaserBaudRate;
    char parity = kLaserParity;
    unsigned dataBits = kLaserDataBits;
    unsigned stopBits = kLaserStopBits;
    std::uint32_t eventMask = 0;
};

// The first real error of an open port: the step it happened in and the system's text.
struct LinkLoss
{
    std::string step;
    std::string errorText;
};

// Everything the thread shares with the port object; the port object outlives the thread.
struct MonitorShared
{
    SendSlot& slot;
    fw::MessageRoute& route;
    fw::StopToken stop;
    std::atomic<bool>& alive;
    LineTraffic& traffic;
    std::function<void(const LinkLoss&)> linkLost; // called on the thread before it says so
    std::function<void()> beforeWrite;             // test tap: between purge and write
};

class PortMonitor final : public QObject
{
public:
    PortMonitor(MonitorSetup setup, MonitorShared shared);
    ~PortMonitor() override;

    // Monitor thread, its whole life: opens and configures the device, hands the outcome to
    // `opened`, then (if open) serves requests until stopped or the link is lost.
    void run(const std::function<void(const OpenOutcome&)>& opened);

    // Any thread: start monitoring (the port is purged first), and re-examine the requests.
    void begin();
    void wake();

private:
    void MonitorProc();
    void service();
    [[nodiscard]] bool inputWaiting();
    [[nodiscard]] bool pullQueuedInput();
    void onLineEvent();
    void DrainInput();
    void SendPending();
    void writeLastFrames();
    void readAhead();
    void takeInHand();
    void readWhileWaiting();
    void forgetReadAhead();
    void handedOver(std::size_t count);
    void nothingInHand();
    void keepReading();
    void onError(QSerialPort::SerialPortError error);
    void finish();
    void loseLink();
    [[nodiscard]] bool stopRequested() const { return m_shared.stop.isRequested(); }
    void deliver(unsigned message, std::uintptr_t wParam);
    [[nodiscard]] std::intptr_t lParam() const { return static_cast<std::intptr_t>(m_setup.comNumber); }

    MonitorSetup m_setup;
    MonitorShared m_shared;
    QSerialPort* m_serial = nullptr; // lives on the thread's stack in run()
    QEventLoop* m_loop = nullptr;
    std::atomic<bool> m_wakePosted = false;
    bool m_monitoring = false;
    bool m_inService = false;
    bool m_ended = false; // stopped, or the link was lost: nothing more is served
    std::optional<LinkLoss> m_linkLoss;
    const char* m_step = "ReadFile()";     // what a real error now means
    std::string m_frame;                   // the frame being written, taken out of the send slot
    std::vector<unsigned> m_notifications; // after each delivery of input, from the event mask
    std::vector<unsigned char> m_input = std::vector<unsigned char>(4096); // bytes in hand
    // Bytes at the front of the port's input buffer that have been counted (and scanned for
    // replies) already: those read ahead while the thread waited for the owner.
    qint64 m_nReadAhead = 0;
    std::vector<char> m_ahead;           // a look at the input buffer, kept for its capacity
    protocol::ReplyScanner m_replies;    // over the bytes as they are read
    protocol::ReplyScanner m_handedOver; // over the same bytes, as the owner has handled them
};

} // namespace serial
