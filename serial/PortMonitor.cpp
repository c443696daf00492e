#include "serial/PortMonitor.h"

#include "serial/SerialMessages.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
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

// Bytes read ahead while the owner is busy are held in the port's buffer up to this many; a line
// that sends more meanwhile waits in the driver.
constexpr qint64 kReadAheadLimit = 64 * 1024;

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
    forgetReadAhead();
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
        readAhead(); // nobody asked for the bytes, but the line lives
        (void)m_serial->readAll();
        m_nReadAhead = 0;
        nothingInHand();
        (void)m_shared.route.sendEach(WM_SERIAL_CHAR, nullptr, 0, lParam(), m_shared.stop, m_notifications,
                                      [this] { readWhileWaiting(); });
        return;
    }
    DrainInput();
}

void PortMonitor::DrainInput()
{
    while (!stopRequested() && !m_linkLoss) {
        if (m_serial->bytesAvailable() == 0 && !pullQueuedInput())
            return;
        readAhead();
        const qint64 count = m_serial->read(reinterpret_cast<char*>(m_input.data()), qint64(m_input.size()));
        if (count <= 0)
            return;
        m_nReadAhead = std::max<qint64>(m_nReadAhead - count, 0);
        m_shared.traffic.inputInHand = true;
        m_shared.traffic.waitingForOwner = true;
        const std::size_t handled =
            m_shared.route.sendEach(WM_SERIAL_CHAR, m_input.data(), std::size_t(count), lParam(),
                                    m_shared.stop, m_notifications, [this] { readWhileWaiting(); });
        handedOver(handled);
        m_shared.traffic.waitingForOwner = false;
        m_shared.traffic.inputInHand = false;
    }
}

// Counts the bytes in the port's input buffer that have not been counted yet, and the replies
// they complete: a reply is stamped when its last byte is in this thread's hands, however long
// the owner then takes to handle it.
void PortMonitor::readAhead()
{
    const qint64 available = m_serial->bytesAvailable();
    if (available <= m_nReadAhead)
        return;
    m_ahead.resize(static_cast<std::size_t>(available));
    const qint64 seen = m_serial->peek(m_ahead.data(), available);
    if (seen <= m_nReadAhead)
        return;
    const auto* fresh = reinterpret_cast<const unsigned char*>(m_ahead.data()) + m_nReadAhead;
    const auto count = static_cast<std::size_t>(seen - m_nReadAhead);
    m_shared.traffic.bytesReceived += count;
    if (const std::size_t replies = m_replies.take({fresh, count}); replies > 0)
        m_shared.traffic.repliesRead += replies;
    m_nReadAhead = seen;
}

// While the owner has not yet handled what this thread handed over (bytes, or the notice of a
// write), input that arrives is read ahead and counted, up to a bound (beyond it the driver
// keeps the bytes); it is handed over once the owner is done. A reply that arrives then counts
// as arrived, whatever the window thread is doing.
void PortMonitor::readWhileWaiting()
{
    if (stopRequested() || m_linkLoss || !m_serial || !m_serial->isOpen() ||
        m_serial->bytesAvailable() >= kReadAheadLimit)
        return;
    if (pullQueuedInput())
        readAhead();
}

// The input buffer was purged: nothing in it is counted any more, and a frame begun is gone.
void PortMonitor::forgetReadAhead()
{
    m_nReadAhead = 0;
    m_replies.reset();
    nothingInHand();
}

// The owner has handled the first `count` bytes handed over: the replies they end are off hand.
void PortMonitor::handedOver(std::size_t count)
{
    if (const std::size_t replies = m_handedOver.take({m_input.data(), count}); replies > 0)
        m_shared.traffic.repliesHandedOver += replies;
}

// Nothing read waits for the owner any more (purged, not asked for, or the thread ends).
void PortMonitor::nothingInHand()
{
    m_handedOver.reset();
    m_shared.traffic.repliesHandedOver = m_shared.traffic.repliesRead.load();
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
    forgetReadAhead();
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
        forgetReadAhead();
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
    (void)m_shared.route.send(message, wParam, lParam(), m_shared.stop, [this] { readWhileWaiting(); });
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
    nothingInHand();
    writeLastFrames();
    m_serial->close();
    m_shared.alive = false;
    m_loop->quit();
}

void PortMonitor::loseLink()
{
    m_ended = true;
    m_monitoring = false;
    nothingInHand();
    m_serial->close();
    if (m_shared.linkLost)
        m_shared.linkLost(*m_linkLoss);
    m_shared.alive = false;
    m_shared.route.post(WM_SERIAL_LINKLOST, 0, lParam());
    m_loop->quit();
}

} // namespace serial
