// CSerialPort: one serial port, the monitor thread that does all its reading and writing, and a
// send buffer that keeps one pending frame per code (serial/SendSlot.h). Received bytes and line
// events reach the owner window as messages (serial/SerialMessages.h), each byte handed over
// synchronously, in arrival order.
//
// Thread safety
// - The window thread (the application's main thread) calls every public operation: OpenPort,
//   OpenDevice, BeginMonitor, QueueSend, ReleasePort and the destructor. QueueSend may also be
//   called from the owner's message handler while the monitor thread waits for it.
// - The monitor thread owns the QSerialPort: it creates, opens, configures, reads, writes and
//   closes it; nothing else touches it. ReportApiError runs on either thread.
// - The send slot's lock guards only the pending frames; it is never held while a message is
//   delivered. The monitor thread writes from a copy, so a QueueSend never changes a frame
//   that is being written.
// - A stop reaches a delivering thread through its stop token: every wait of the monitor thread
//   for the window thread (a byte, a line event, a message box) gives up when the stop is
//   raised. ReleasePort raises it and dispatches the window's events until the thread has
//   ended; OpenPort and the destructor raise it and join. None of them can deadlock, also not
//   while a modal box opened inside a delivery is shown. Frames queued before the stop are still
//   written before the port closes.
#pragma once

#include "fw/core/MessageBoxes.h"
#include "fw/core/MessageRoute.h"
#include "fw/core/MessageTarget.h"
#include "fw/core/StopToken.h"
#include "serial/LineSettings.h"
#include "serial/LineTraffic.h"
#include "serial/OpenFailure.h"
#include "serial/SerialMessages.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class QThread;

namespace serial {

class PortMonitor;
class SendSlot;

class CSerialPort
{
public:
    // The panel's line: the laser's line settings (LineSettings.h), received bytes and the
    // event character, a 512-byte send buffer.
    static constexpr std::uint32_t kBaudRate = kLaserBaudRate;
    static constexpr char kParity = kLaserParity;
    static constexpr unsigned kDataBits = kLaserDataBits;
    static constexpr unsigned kStopBits = kLaserStopBits;
    static constexpr std::uint32_t kEventMask = EV_RXCHAR | EV_RXFLAG;
    static constexpr unsigned kSendBufferSize = 512;

    // The default boxes are Qt's (fw/widgets): a program that takes them links the widgets; the
    // port itself needs only the box interface.
    explicit CSerialPort(fw::MessageBoxes& boxes = fw::systemMessageBoxes());
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens COM `comNumber` (see serial/PortNames.h for the device) exclusively and configures
    // it; a failed configuration step is reported in a box and the port stays open. False only
    // when the device cannot be opened (nothing reported: the caller says so).
    bool OpenPort(fw::MessageTarget* owner, unsigned comNumber, std::uint32_t baudRate = kBaudRate,
                  char parity = kParity, unsigned dataBits = kDataBits, unsigned stopBits = kStopBits,
                  std::uint32_t eventMask = kEventMask, unsigned sendBufferSize = kSendBufferSize);
    // The same for an explicit device path; `comNumber` still goes out with every message.
    bool OpenDevice(fw::MessageTarget* owner, const std::string& device, unsigned comNumber,
                    std::uint32_t baudRate = kBaudRate, char parity = kParity, unsigned dataBits = kDataBits,
                    unsigned stopBits = kStopBits, std::uint32_t eventMask = kEventMask,
                    unsigned sendBufferSize = kSendBufferSize);
    // Starts serving the open port: purges it, then delivers input and writes queued frames.
    bool BeginMonitor();
    // Hands `text` to the monitor thread: it replaces a frame of the same code that has not been
    // taken yet, and is written after pending frames of other codes. False when no port was
    // opened, or the text does not fit the send buffer (nothing is sent then).
    bool QueueSend(std::string_view text);
    bool QueueSend(const char* text);
    // Stops the monitor thread (dispatching the window's events meanwhile), closes the port and
    // frees the send buffer. Safe on a port that never opened and when called again.
    void ReleasePort();
    // Shows the port's error box for the failed `step` with the last error's text.
    void ReportApiError(const char* step);

    [[nodiscard]] bool isMonitorAlive() const { return m_bMonitorAlive; }
    // A frame handed to QueueSend that the monitor thread has not taken yet. A frame it has
    // taken is written before the thread looks at a stop request, so an owner that waits until
    // this is false (dispatching) knows its last frame reaches the line before a release.
    [[nodiscard]] bool hasPendingSend() const;
    // Whether a lost line is also reported in the port's own box, after the owner was told
    // (default: yes). An owner that tells the operator itself turns it off: one loss, one message.
    void setLinkLossReported(bool reported) { m_bReportLinkLoss = reported; }
    [[nodiscard]] bool hasMonitorThread() const { return m_pMonitorThread != nullptr; }
    // Bytes the monitor thread has read from the line, over this object's life (any thread).
    [[nodiscard]] std::uint64_t bytesReceived() const { return m_traffic.bytesReceived; }
    // Complete replies the monitor thread has read, over this object's life (any thread). Each is
    // counted as its last byte is read, also while the thread waits for the owner to handle
    // earlier bytes or a write's notice: what the link watchdog judges the laser by.
    [[nodiscard]] std::uint64_t repliesRead() const { return m_traffic.repliesRead; }
    // Whether a complete reply the monitor thread read still waits for the owner to handle it
    // (the window thread is behind the line: the laser has answered, the panel not yet asked on).
    [[nodiscard]] bool hasReplyInHand() const { return m_traffic.repliesRead > m_traffic.repliesHandedOver; }
    // Whether the monitor thread holds bytes it read and handed to the owner, who has not handled
    // them yet (the window thread is busy, or a box opened while handling one is shown).
    [[nodiscard]] bool hasInputInHand() const { return m_traffic.inputInHand; }
    // Whether the monitor thread waits for the owner to handle bytes or a notification it handed
    // over; meanwhile it only reads ahead (counting replies), and delivers what it read later.
    [[nodiscard]] bool isWaitingForOwner() const { return m_traffic.waitingForOwner; }
    // Writes whose notice the owner has handled (any thread): the thread is back to reading.
    [[nodiscard]] std::uint64_t writesNoticed() const { return m_traffic.writesNoticed; }
    [[nodiscard]] unsigned comNumber() const { return m_nComNumber; }
    [[nodiscard]] const std::string& deviceName() const { return m_strDevice; }
    [[nodiscard]] unsigned sendBufferSize() const { return m_nSendBufferSize; }
    // The system's text of the last failure (a failed open says why: no such device, permission
    // denied, held by another program), for the caller's own message.
    [[nodiscard]] std::string lastError() const;
    // Why the last open failed, and what the operator can do (serial/OpenFailure.h).
    [[nodiscard]] const OpenFailure& lastOpenFailure() const { return m_openFailure; }

    void setMessageBoxes(fw::MessageBoxes& boxes) { m_pBoxes = &boxes; }
    // Test tap: sees every text handed to QueueSend, open port or not, on the calling thread.
    void setSendObserver(std::function<void(std::string_view)> observer)
    {
        m_sendObserver = std::move(observer);
    }
    // Test tap: a failure that the next opens meet instead of opening the device (those a test
    // run as root cannot meet otherwise); none when it returns nothing.
    void setOpenFailureInjection(std::function<std::optional<OpenFailure>(const std::string&)> inject)
    {
        m_injectOpenFailure = std::move(inject);
    }
    // Test tap: runs on the monitor thread after the purge and before each write. Set it while
    // no port is open.
    void setBeforeWriteHook(std::function<void()> hook) { m_beforeWrite = std::move(hook); }

private:
    class OwnerRelay final : public fw::MessageTarget
    {
    public:
        explicit OwnerRelay(CSerialPort& port) : m_port(port) {}
        std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    private:
        CSerialPort& m_port;
    };

    void stopMonitor(bool dispatching);
    void report(const std::string& step, const std::string& errorText, unsigned comNumber);
    void setLastError(std::string text);

    fw::MessageBoxes* m_pBoxes;
    OwnerRelay m_relay{*this};
    fw::MessageRoute m_route; // monitor thread -> m_relay -> m_pNotifyWnd
    fw::MessageTarget* m_pNotifyWnd = nullptr;
    std::unique_ptr<SendSlot> m_pSendBuffer;
    std::unique_ptr<PortMonitor> m_pMonitor;
    std::unique_ptr<QThread> m_pMonitorThread;
    fw::StopToken m_hStopEvent;
    std::atomic<bool> m_bMonitorAlive = false;
    LineTraffic m_traffic;
    std::uint64_t m_nGeneration = 0; // counts opens, so a release notices a reopen under it
    unsigned m_nComNumber = 0;
    unsigned m_nSendBufferSize = 0;
    std::uint32_t m_dwEventMask = 0;
    std::string m_strDevice;
    mutable std::mutex m_errorLock;
    std::string m_strLastError;
    std::string m_strLostStep;
    std::atomic<bool> m_bReportLinkLoss = true;
    std::function<void(std::string_view)> m_sendObserver;
    std::function<void()> m_beforeWrite;
    std::function<std::optional<OpenFailure>(const std::string&)> m_injectOpenFailure;
    OpenFailure m_openFailure;
};

} // namespace serial
