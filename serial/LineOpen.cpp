#include "serial/LineOpen.h"

#include "serial/LineLock.h"
#include "serial/LineSettings.h"

#include <QFileInfo>

#include <limits>

namespace serial {
namespace {

QSerialPort::Parity qtParity(Parity parity)
{
    switch (parity) {
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Mark:
        return QSerialPort::MarkParity;
    case Parity::Space:
        return QSerialPort::SpaceParity;
    case Parity::None:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits qtStopBits(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case StopBits::Two:
        return QSerialPort::TwoStop;
    case StopBits::One:
        break;
    }
    return QSerialPort::OneStop;
}

void configure(QSerialPort& serial, std::uint32_t baudRate, char parity, unsigned dataBits, unsigned stopBits,
               OpenOutcome& outcome)
{
    std::string why;
    const auto settings = buildLineSettings(baudRate, parity, dataBits, stopBits, why);
    if (!settings || settings->baudRate > std::uint32_t(std::numeric_limits<qint32>::max())) {
        outcome.failedStep = "BuildCommDCB()";
        outcome.errorText = settings ? "The baud rate is out of range." : why;
        return;
    }
    const bool applied = serial.setBaudRate(qint32(settings->baudRate)) &&
                         serial.setDataBits(QSerialPort::DataBits(settings->dataBits)) &&
                         serial.setParity(qtParity(settings->parity)) &&
                         serial.setStopBits(qtStopBits(settings->stopBits)) &&
                         serial.setFlowControl(QSerialPort::NoFlowControl);
    // RTS is raised while the port is open. A pseudo-terminal has no modem lines: that refusal
    // is expected and is not a failure of the port.
    const bool rtsRaised = applied && (serial.setRequestToSend(true) ||
                                       serial.error() == QSerialPort::UnsupportedOperationError);
    if (!applied || !rtsRaised) {
        outcome.failedStep = "SetCommState()";
        outcome.errorText = serial.errorString().toStdString();
    }
}

// The name the port is opened by. Qt names the port's lock file after that name, so a symbolic
// link and its target would get two locks for one line: a path is resolved to the device it
// leads to. A bare name (COM3, ttyUSB0) and a path that leads nowhere stay as given, and the
// failed open then names what the operator gave.
QString lockedName(const std::string& device)
{
    const QString given = QString::fromStdString(device);
    if (!given.contains(u'/'))
        return given;
    const QString resolved = QFileInfo(given).canonicalFilePath();
    return resolved.isEmpty() ? given : resolved;
}

// Where the serial library opens `name`: a bare name is a device under /dev.
QString systemLocation(const QString& name)
{
#ifdef Q_OS_WIN
    return name;
#else
    return name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
#endif
}

} // namespace

OpenFailure explainFailedOpen(const std::string& device, const OpenOutcome& outcome)
{
    OpenErrorKind reported = OpenErrorKind::Other;
    switch (outcome.error) {
    case QSerialPort::DeviceNotFoundError:
        reported = OpenErrorKind::NotFound;
        break;
    case QSerialPort::PermissionError:
        reported = OpenErrorKind::Permission;
        break;
    case QSerialPort::UnsupportedOperationError:
        reported = OpenErrorKind::Unsupported;
        break;
    default:
        break;
    }
    return diagnoseOpenFailure(device, reported, outcome.errorText);
}

OpenOutcome openLine(QSerialPort& serial, const std::string& device, std::uint32_t baudRate, char parity,
                     unsigned dataBits, unsigned stopBits)
{
    OpenOutcome outcome;
    const QString name = lockedName(device);
    // Refused as a lock file of another program is refused: held by another program.
    const auto refuse = [&outcome] {
        outcome.errorText = LineLock::kHeldText;
        outcome.error = QSerialPort::PermissionError;
    };
    LineLock lock = LineLock::take(systemLocation(name).toStdString());
    if (lock.heldElsewhere()) {
        refuse();
        return outcome;
    }
    serial.setPortName(name);
    if (!serial.open(QIODevice::ReadWrite)) {
        outcome.errorText = serial.errorString().toStdString();
        outcome.error = serial.error();
        return outcome;
    }
    if (!lock.holdWhileOpen(serial)) {
        serial.close();
        refuse();
        return outcome;
    }
    serial.clear(); // input that waited in the device before the open is not ours
    outcome.opened = true;
    configure(serial, baudRate, parity, dataBits, stopBits, outcome);
    serial.clear();
    serial.clearError();
    return outcome;
}

} // namespace serial
