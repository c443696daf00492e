#include "serial/PortMonitor.h"

#include "serial/SerialMessages.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace serial {
namespace {

// A frame that cannot be written within this time is left; the purge before the next write
// discards what is left of it.
constexpr int kWriteTimeoutMs = 1000;

// Errors that say nothing about the line: a poll that found no input, and the modem-line
// operations that a pseudo-terminal does not have.
bool isHarmless(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::NoError || error == QSerialPort::TimeoutError ||
           error == QSerialPort::UnsupportedOperationError;
}

// Whether the far end hung up (a pseudo-terminal's master closed, a USB adapter pulled). Qt 6.4
// also reports an empty read as a read error, with a stale system text: on a line that did not
// hang up that is a reader that found nothing (the input was taken or purged just before).
bool lineHungUp(const QSerialPort& serial)
{
#ifdef Q_OS_UNIX
    pollfd line{int(serial.handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    (void)serial;
    return true; // a failed read on Windows is a failure of the line
#endif
}

// Waits until the driver has put the frame on the line, as a completed write does on Windows,
// so that nothing of it is still in the driver when the next one is written. Bounded by the
// write timeout and by a stop request: a stalled line never holds the thread (tcdrain could).
void waitUntilSent(const QSerialPort& serial, const fw::StopToken& stop)
{
#ifdef Q_OS_UNIX
    QElapsedTimer waited;
    waited.start();
    int queued = 0;
    while (::ioctl(int(serial.handle()), TIOCOUTQ, &queued) == 0 && queued > 0 &&
           waited.elapsed() < kWriteTimeoutMs && !stop.isRequested())
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // a byte takes 174 us at 57600
#else
    (void)serial;
    (void)stop;
#endif
}

constexpr const char* kHungUpText = "The device went away (the line was hung up).";

} // namespace

PortMonitor::PortMonitor(MonitorSetup setup, MonitorShared shared)
    : m_setup(std::move(setup)), m_shared(std::move(shared))
{
    for (const LineEventMessage& event : kLineEventMessages)
        if (m_setup.eventMask & event.event)
            m_notifications.push_back(event.message);
}

PortMonitor::~PortMonitor() = default;

void PortMonitor::run(const std::function<void(const OpenOutcome&)>& opened)
{
    QSerialPort serial;
    const OpenOutcome outcome = openLine(serial, m_setup.device, m_setup.baudRate, m_setup.parity,
                                         m_setup.dataBits, m_setup.stopBits);
    if (!outcome.opened) {
        opened(outcome);
        return;
    }
    m_serial = &serial;
    connect(&serial, &QSerialPort::errorOccurred, this, &PortMonitor::onError);

    QEventLoop loop;
    m_loop = &loop;
    opened(outcome);
    loop.exec();

    m_loop = nullptr;
    serial.disconnect(this);
    serial.close();
    m_serial = nullptr;
}

void PortMonitor::begin()
{
    QMetaObject::invokeMethod(this, &PortMonitor::MonitorProc, Qt::QueuedConnection);
}

void PortMonitor::wake()
{
    if (m_wakePosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakePosted = false;
            service();
        },
        Qt::QueuedConnection);
}

void PortMonitor::MonitorProc()
{
    if (m_ended || !m_serial) // stopped, or the link lost, before monitoring began
        return;
    m_serial->clear();
    // Alive once the line is purged: what arrives from here on is read and delivered.
    m_shared.alive = true;
    m_monitoring = true;
    connect(m_serial, &QSerialPort::readyRead, this, &PortMonitor::service, Qt::UniqueConnection);
    service();
}

// One pass over the requests in their order of precedence, until none is left. A request
// that arrives meanwhile is seen by the next turn of the loop (or by the wake it posted).
void PortMonitor::service()
{
    // Re-entered from a read inside DrainInput, or ended already: a quit event loop still runs
    // the events it had taken in hand, a wake among them.
    if (m_inService || m_ended || !m_loop)
        return;
    m_inService = true;
    for (;;) {
        if (stopRequested()) {
            finish();
            break;
        }
        if (m_linkLoss) {
            loseLink();
            break;
        }
        if (!m_monitoring)
            break;
        if (inputWaiting()) {
            onLineEvent();
            continue;
        }
        if (m_shared.slot.hasPending()) {
            SendPending();
            continue;
        }
        break;
    }
    m_inService = false;
}

bool PortMonitor::inputWaiting()
{
    return m_serial->bytesAvailable() > 0 || pullQueuedInput();
}

// Reads what the device holds without waiting: input that arrived while a byte was being
// handled counts as arrived before a send that was queued meanwhile.
bool PortMonitor::pullQueuedInput()
{
    if (!m_serial->waitForReadyRead(0)) {
        if (m_serial->error() == QSerialPort::TimeoutError)
            m_serial->clearError();
        return false;
    }
    return m_serial->bytesAvailable() > 0;
}

// A wake on received input: the bytes in hand, each its own WM_SERIAL_CHAR, then one message
// per further bit of the event mask, all in one trip to the window thread; bytes that arrive
// meanwhile are read and delivered the same way before anything else is done.
void PortMonitor::onLineEvent()
{
    if (!(m_setup.eventMask & EV_RXCHAR)) {
        countReceived(m_serial->readAll().size()); // nobody asked for the bytes, but the line lives
        (void)m_shared.route.sendEach(WM_SERIAL_CHAR, nullptr, 0, lParam(), m_shared.stop, m_notifications);
        return;
    }
    DrainInput();
}

void PortMonitor::DrainInput()
{
    while (!stopRequested() && !m_linkLoss) {
        if (m_serial->bytesAvailable() == 0 && !pullQueuedInput())
            return;
        const qint64 count = m_serial->read(reinterpret_cast<char*>(m_input.data()), qint64(m_input.size()));
        if (count <= 0)
            return;
        countReceived(count);
        m_shared.traffic.inputInHand = true;
        m_shared.traffic.waitingForOwner = true;
        (void)m_shared.route.sendEach(WM_SERIAL_CHAR, m_input.data(), std::size_t(count), lParam(),
                                      m_shared.stop, m_notifications);
        m_shared.traffic.waitingForOwner = false;
        m_shared.traffic.inputInHand = false;
    }
}

void PortMonitor::countReceived(qint64 count)
{
    if (count > 0)
        m_shared.traffic.bytesReceived += static_cast<std::uint64_t>(count);
}

void PortMonitor::SendPending()
{
    if (!m_shared.slot.take(m_frame))
        return;
    m_step = "WriteFile()";
    // Input not yet read is purged before every write. Output is not: the previous frame has
    // left already (see below), and on a pseudo-terminal purging output would discard a frame
    // the far end has not read yet.
    m_serial->clear(QSerialPort::Input);
    if (m_shared.beforeWrite)
        m_shared.beforeWrite();
    const auto length = static_cast<qint64>(m_frame.size());
    if (m_serial->write(m_frame.data(), length) == length && m_serial->waitForBytesWritten(kWriteTimeoutMs))
        waitUntilSent(*m_serial, m_shared.stop);
    m_step = "ReadFile()";
    deliver(WM_SERIAL_SENT, 0);
    ++m_shared.traffic.writesNoticed;
}

// Frames handed over before the stop (the owner's emission off among them) still reach the line
// when the thread was held until the stop: by a delivery the window thread did not finish (a box
// opened while a byte was handled) or by a monitor that had not begun. Nobody is told of these
// writes; each is bounded by the write timeout.
void PortMonitor::writeLastFrames()
{
    if (!m_serial || !m_serial->isOpen())
        return;
    while (m_shared.slot.take(m_frame)) {
        m_serial->clear(QSerialPort::Input);
        if (m_shared.beforeWrite)
            m_shared.beforeWrite();
        const auto length = static_cast<qint64>(m_frame.size());
        if (m_serial->write(m_frame.data(), length) != length ||
            !m_serial->waitForBytesWritten(kWriteTimeoutMs))
            return;
        waitUntilSent(*m_serial, fw::StopToken()); // bounded by the write timeout alone
    }
}

void PortMonitor::deliver(unsigned message, std::uintptr_t wParam)
{
    m_shared.traffic.waitingForOwner = true;
    (void)m_shared.route.send(message, wParam, lParam(), m_shared.stop);
    m_shared.traffic.waitingForOwner = false;
}

void PortMonitor::onError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError) // clearError() below says so too
        return;
    if (isHarmless(error)) {
        m_serial->clearError();
        return;
    }
    const bool readFailed = error == QSerialPort::ReadError || error == QSerialPort::ResourceError;
    const bool hungUp = readFailed && lineHungUp(*m_serial);
    if (readFailed && !hungUp) {
        m_serial->clearError();
        keepReading();
        return;
    }
    // The first real error means the device is gone (Qt 6.4 would repeat it for ever): keep
    // it, and close the port from the loop, outside Qt's own notification.
    if (!m_linkLoss)
        m_linkLoss = LinkLoss{m_step, hungUp ? kHungUpText : m_serial->errorString().toStdString()};
    m_serial->clearError();
    wake();
}

// A read that found nothing (its input was taken just before, by a send that read on its way)
// is no fault of the line, but Qt 6.4 takes it for one when the thread's last system error
// happens to say "try again" or "I/O error", and then stops watching the line for input for
// good: a reply would sit unread until the next write, whose purge throws it away, and the
// watchdog would take a live laser for a silent one. Watch the line again (setting the read
// buffer size does that), and look at once for input that came meanwhile.
void PortMonitor::keepReading()
{
    m_serial->setReadBufferSize(m_serial->readBufferSize());
    wake();
}

void PortMonitor::finish()
{
    m_ended = true;
    m_monitoring = false;
    writeLastFrames();
    m_serial->close();
    m_shared.alive = false;
    m_loop->quit();
}

void PortMonitor::loseLink()
{
    m_ended = true;
    m_monitoring = false;
    m_serial->close();
    if (m_shared.linkLost)
        m_shared.linkLost(*m_linkLoss);
    m_shared.alive = false;
    m_shared.route.post(WM_SERIAL_LINKLOST, 0, lParam());
    m_loop->quit();
}

} // namespace serial
