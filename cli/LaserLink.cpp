#include "cli/LaserLink.h"

#include "cli/MessageText.h"
#include "cli/StopSignals.h"
#include "protocol/Conversions.h"
#include "protocol/DispatchTable.h"
#include "serial/LineOpen.h"
#include "serial/LineSettings.h"
#include "serial/OpenFailure.h"
#include "serial/PortNames.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstddef>

namespace cli {
namespace {

// How long one wait for reply bytes lasts before a stop request is looked at again.
constexpr qint64 kWaitSliceMs = 25;

// Longer than any chain of the protocol (the read-out has thirteen requests).
constexpr int kMaxChainSteps = 32;

int codeOfFrame(const std::string& frame)
{
    return frame.size() > 3 ? protocol::toNumber(std::string_view(frame).substr(1, 2)) : 0;
}

} // namespace

void LaserLink::close()
{
    if (m_serial.isOpen())
        m_serial.close();
    m_serial.clearError();
    m_replies.reset();
}

Outcome LaserLink::open(const std::string& port)
{
    m_lineGone = false;
    const unsigned com = serial::comNumberOf(port);
    m_device = com ? serial::comDeviceName(com) : port;
    const std::string named = com && m_device != port ? port + " (" + m_device + ")" : m_device;
    const serial::OpenOutcome outcome =
        serial::openLine(m_serial, m_device, serial::kLaserBaudRate, serial::kLaserParity,
                         serial::kLaserDataBits, serial::kLaserStopBits);
    // Why it failed, told as the panel tells it: no such device, no permission (and the group to
    // join), held by another program, not a serial port.
    if (!outcome.opened)
        return fail(Exit::Port,
                    (com && m_device != port ? port + ": " : std::string()) +
                        serial::describeOpenFailure(serial::explainFailedOpen(m_device, outcome), true));
    if (!outcome.failedStep.empty())
        return fail(Exit::Port,
                    "cannot configure " + named + " (" + outcome.failedStep + "): " + outcome.errorText);
    return done();
}

Outcome LaserLink::exchange(const std::string& frame, protocol::ReplyCuts& reply)
{
    // Whatever came before this request is not its answer.
    m_serial.clear(QSerialPort::Input);
    m_replies.reset();
    protocol::ReceiverState receiver;
    const int code = codeOfFrame(frame);
    QElapsedTimer waited;
    waited.start();
    if (m_serial.write(frame.data(), qint64(frame.size())) != qint64(frame.size()) ||
        !m_serial.waitForBytesWritten(m_timeoutMs))
        return lineLost(frame);

    for (;;) {
        if (stopRequested())
            return fail(Exit::Stopped, std::string("stopped by ") + stopSignalName() +
                                           " while waiting for the reply to " + shownFrame(frame));
        if (m_givenUp && m_givenUp())
            return fail(Exit::NoReply, "no reply to " + shownFrame(frame) + " from " + m_device +
                                           ": the laser has not answered within the watchdog's period");
        const qint64 left = m_timeoutMs - waited.elapsed();
        if (left <= 0) {
            if (m_serial.error() != QSerialPort::NoError && m_serial.error() != QSerialPort::TimeoutError)
                return lineLost(frame);
            return fail(Exit::NoReply, "no reply to " + shownFrame(frame) + " from " + m_device + " within " +
                                           std::to_string(m_timeoutMs) + " ms");
        }
        // In short slices, so that a stop request ends the wait at once.
        if (m_serial.bytesAvailable() == 0 &&
            !m_serial.waitForReadyRead(int(std::min<qint64>(left, kWaitSliceMs)))) {
            if (m_serial.error() != QSerialPort::NoError && m_serial.error() != QSerialPort::TimeoutError)
                return lineLost(frame);
            continue;
        }
        const QByteArray bytes = m_serial.readAll();
        // Counted as read, each reply at its last byte, whichever request it answers.
        m_completed += m_replies.take(
            {reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())});
        for (const char byte : bytes) {
            const protocol::ByteEffect effect =
                protocol::acceptByte(receiver, static_cast<unsigned char>(byte));
            if (!effect.dispatch)
                continue;
            protocol::ReplyCuts cuts = protocol::takeCuts(receiver);
            protocol::clearBody(receiver);
            if (!cuts.body.empty() && cuts.body.front() == 'E')
                return fail(Exit::Refused, "the laser refused " + shownFrame(frame) + " (it answered " +
                                               quoted(cuts.body) + ")");
            if (protocol::toNumber(cuts.code) == code) {
                reply = std::move(cuts);
                return done();
            }
        }
    }
}

Outcome LaserLink::runChain(const char* firstQuery,
                            const std::function<void(const protocol::ReplyCuts&)>& onReply)
{
    const char* query = firstQuery;
    for (int steps = 0; steps < kMaxChainSteps; ++steps) {
        protocol::ReplyCuts reply;
        if (Outcome outcome = exchange(query, reply); !outcome.ok())
            return outcome;
        onReply(reply);
        const protocol::ReplyRow& row = protocol::replyRow(protocol::toNumber(reply.code));
        const protocol::ChainStep next = protocol::chainStep(row.nextStep);
        if (row.nextStep == protocol::kStepUnchanged || next.action != protocol::StepAction::SendQuery)
            return done();
        query = next.query;
    }
    return done();
}

Outcome LaserLink::lineLost(const std::string& frame)
{
    // Qt keeps the text of an earlier error (a pseudo-terminal's refused RTS) for a failed read,
    // so a read that failed is told by what it means: the far end went away.
    m_lineGone = true;
    const QSerialPort::SerialPortError error = m_serial.error();
    const std::string why = error == QSerialPort::ReadError || error == QSerialPort::ResourceError
                                ? "the line went away (hung up or unplugged)"
                                : m_serial.errorString().toStdString();
    return fail(Exit::NoReply, "no reply to " + shownFrame(frame) + " from " + m_device + ": " + why);
}

} // namespace cli
