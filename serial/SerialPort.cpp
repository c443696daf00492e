/*
 * Owns the monitor thread of one open port and relays that thread's messages to the owner window.
 * OpenDevice stops any earlier thread, then builds a new send slot, stop token and PortMonitor,
 * starts the thread and blocks until the thread reports whether the device opened. BeginMonitor
 * then starts monitoring, and QueueSend puts frames into the slot and wakes the thread. Messages
 * from the thread come in through m_route to OwnerRelay, which hands them to the owner and, for a
 * lost link, shows the error box. The generation counter lets stopMonitor and ReleasePort notice
 * that an event they dispatched while waiting opened the port again.
 */
#include "serial/SerialPort.h"

#include "fw/core/WindowThread.h"
#include "serial/ApiErrorReport.h"
#include "serial/PortMonitor.h"
#include "serial/PortNames.h"
#include "serial/SendSlot.h"

#include <QString>
#include <QThread>
#include <cstring>
#include <future>

namespace serial {

CSerialPort::CSerialPort(fw::MessageBoxes& boxes) : m_pBoxes(&boxes) {}

CSerialPort::~CSerialPort()
{
    // At exit the owner window may be gone: raise the stop and join without dispatching; every
    // wait of the monitor thread gives up on the stop.
    stopMonitor(false);
    m_route.close();
}

bool CSerialPort::OpenPort(fw::MessageTarget* owner, unsigned comNumber, std::uint32_t baudRate, char parity,
                           unsigned dataBits, unsigned stopBits, std::uint32_t eventMask,
                           unsigned sendBufferSize)
{
    return OpenDevice(owner, comDeviceName(comNumber), comNumber, baudRate, parity, dataBits, stopBits,
                      eventMask, sendBufferSize);
}

bool CSerialPort::OpenDevice(fw::MessageTarget* owner, const std::string& device, unsigned comNumber,
                             std::uint32_t baudRate, char parity, unsigned dataBits, unsigned stopBits,
                             std::uint32_t eventMask, unsigned sendBufferSize)
{
    // Any earlier thread ends first, without dispatching, so that the thread started below is the
    // only one holding the line.
    stopMonitor(false);
    // Counts opens; stopMonitor and ReleasePort compare it before and after dispatching to tell
    // whether the port was opened again meanwhile.
    ++m_nGeneration;
    // The previous token had its stop requested by stopMonitor; the new thread gets a token of its
    // own so it does not start out stopped.
    m_hStopEvent = fw::StopToken();
    m_route.open(&m_relay);
    m_pNotifyWnd = owner;
    m_pSendBuffer = std::make_unique<SendSlot>(sendBufferSize);
    m_nComNumber = comNumber;
    m_nSendBufferSize = sendBufferSize;
    m_dwEventMask = eventMask;
    m_strDevice = device;
    setLastError({});
    m_openFailure = {};
    // Empty for COM 0, or on macOS for a COM number without its setting: reported as no such
    // device under the COM name, and no thread is started.
    if (device.empty()) {
        setLastError("No device is named by COM" + std::to_string(comNumber) + ".");
        m_openFailure = {OpenFailureReason::NoSuchDevice, "COM" + std::to_string(comNumber), {}, lastError()};
        return false;
    }
    // Test hook: when it returns a failure, the open fails with that reason and text before any
    // thread starts.
    if (m_injectOpenFailure) {
        if (std::optional<OpenFailure> injected = m_injectOpenFailure(device)) {
            m_openFailure = std::move(*injected);
            setLastError(m_openFailure.systemText);
            return false;
        }
    }

    MonitorSetup setup{device, comNumber, baudRate, parity, dataBits, stopBits, eventMask};
    MonitorShared shared{*m_pSendBuffer,
                         m_route,
                         m_hStopEvent,
                         m_bMonitorAlive,
                         m_traffic,
                         [this](const LinkLoss& loss) {
                             std::lock_guard lock(m_errorLock);
                             m_strLostStep = loss.step;
                             m_strLastError = loss.errorText;
                         },
                         m_beforeWrite};
    auto monitor = std::make_unique<PortMonitor>(std::move(setup), std::move(shared));
    // Shared so the thread's lambda keeps the promise alive by itself; get() below blocks until
    // run hands over the outcome of the open.
    auto opened = std::make_shared<std::promise<OpenOutcome>>();
    std::future<OpenOutcome> outcomeFuture = opened->get_future();
    std::unique_ptr<QThread> thread(QThread::create([monitor = monitor.get(), opened] {
        monitor->run([&opened](const OpenOutcome& outcome) { opened->set_value(outcome); });
    }));
    monitor->moveToThread(thread.get());
    thread->start();
    // Opening takes the thread a moment and needs nothing of the window thread.
    const OpenOutcome outcome = outcomeFuture.get();
    // On a failed open run has already returned, so the wait only joins the thread before it is
    // destroyed with the monitor.
    if (!outcome.opened) {
        thread->wait();
        setLastError(outcome.errorText);
        m_openFailure = explainFailedOpen(device, outcome);
        return false;
    }
    m_pMonitor = std::move(monitor);
    m_pMonitorThread = std::move(thread);
    // The device opened but a configuration step reported an error: the box names that step, and
    // the port still counts as open.
    if (!outcome.failedStep.empty()) {
        setLastError(outcome.errorText);
        ReportApiError(outcome.failedStep.c_str());
    }
    return true;
}

bool CSerialPort::BeginMonitor()
{
    if (!m_pMonitor)
        return false;
    m_pMonitor->begin();
    return true;
}

bool CSerialPort::QueueSend(std::string_view text)
{
    // The observer sees every frame offered, including one the slot then refuses.
    if (m_sendObserver)
        m_sendObserver(text);
    if (!m_pSendBuffer || !m_pSendBuffer->put(text))
        return false;
    // After a failed open the slot exists but no thread does, so the frame only stays pending.
    if (m_pMonitor)
        m_pMonitor->wake();
    return true;
}

bool CSerialPort::QueueSend(const char* text)
{
    return text != nullptr && QueueSend(std::string_view(text, std::strlen(text)));
}

bool CSerialPort::hasPendingSend() const
{
    return m_pSendBuffer && m_pSendBuffer->hasPending();
}

void CSerialPort::ReleasePort()
{
    // stopMonitor(true) dispatches events, and a handler may open the port again; a changed
    // generation means that newer port must not be torn down.
    const std::uint64_t generation = m_nGeneration;
    stopMonitor(true);
    if (generation != m_nGeneration)
        return; // an event dispatched meanwhile opened the port again: that one stays
    m_route.close();
    m_hStopEvent.reset();
    m_pSendBuffer.reset();
}

void CSerialPort::stopMonitor(bool dispatching)
{
    if (!m_pMonitorThread)
        return;
    const std::uint64_t generation = m_nGeneration;
    QThread* thread = m_pMonitorThread.get();
    m_hStopEvent.request();
    // The wake makes the thread's event loop look at the requests and see the stop even when it is
    // idle.
    m_pMonitor->wake();
    if (dispatching) {
        // The thread may be waiting for a message it handed to the window; dispatching lets
        // that message run (and the stop releases the thread if the handler does not return).
        const auto replaced = [&] { return generation != m_nGeneration || m_pMonitorThread.get() != thread; };
        // Ends when the thread has finished or the port was stopped or replaced by a dispatched
        // event; the thread pointer is compared too, because a reopen replaces it.
        fw::waitWhileDispatching([&] { return replaced() || thread->isFinished(); });
        if (replaced())
            return; // stopped (and perhaps reopened) by an event dispatched above
    }
    m_pMonitorThread->wait();
    m_pMonitorThread.reset();
    m_pMonitor.reset();
    m_bMonitorAlive = false;
}

void CSerialPort::ReportApiError(const char* step)
{
    report(step ? step : "", lastError(), m_nComNumber);
}

void CSerialPort::report(const std::string& step, const std::string& errorText, unsigned comNumber)
{
    const fw::BoxRequest request{
        nullptr,
        QString::fromStdString(composeApiErrorReport(step, errorText, comNumber)),
        QString::fromUtf8(kApiErrorCaption.data(), qsizetype(kApiErrorCaption.size())),
        fw::BoxButtons::Ok,
        fw::BoxIcon::Error,
        fw::boxButtonTexts()};
    // On the window thread the box is shown directly; from any other thread it goes through
    // showUnlessStopped with this port's stop token.
    if (fw::onWindowThread())
        m_pBoxes->show(request);
    else
        (void)m_pBoxes->showUnlessStopped(request, m_hStopEvent);
}

void CSerialPort::setLastError(std::string text)
{
    std::lock_guard lock(m_errorLock);
    m_strLastError = std::move(text);
}

std::string CSerialPort::lastError() const
{
    std::lock_guard lock(m_errorLock);
    return m_strLastError;
}

std::intptr_t CSerialPort::OwnerRelay::onMessage(unsigned message, std::uintptr_t wParam,
                                                 std::intptr_t lParam)
{
    fw::MessageTarget* owner = m_port.m_pNotifyWnd;
    const std::intptr_t result = owner ? owner->onMessage(message, wParam, lParam) : 0;
    // The owner handles the lost link first; then the box shows the step and text that the
    // linkLost callback stored on the monitor thread, read under the lock, for the COM number
    // carried in lParam.
    if (message == WM_SERIAL_LINKLOST && m_port.m_bReportLinkLoss) {
        // Reported once, after the owner went offline, for the port that was lost.
        std::string step;
        std::string text;
        {
            std::lock_guard lock(m_port.m_errorLock);
            step = m_port.m_strLostStep;
            text = m_port.m_strLastError;
        }
        m_port.report(step, text, static_cast<unsigned>(lParam));
    }
    return result;
}

} // namespace serial
