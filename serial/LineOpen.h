// Opening a device as the laser's line, the same way for every program that talks to the laser:
// exclusively (a second open of the same device is refused, also through another path to it and
// from another sandbox: LineLock.h), stale input discarded, the line settings applied, no flow
// control and RTS raised.
#pragma once

#include "serial/OpenFailure.h"

#include <QSerialPort>
#include <cstdint>
#include <string>

namespace serial {

// What opening gave: whether the device is open, and the first configuration step that failed.
struct OpenOutcome
{
    bool opened = false;
    std::string failedStep; // empty when every step succeeded
    std::string errorText;  // the system's text for the failed open or step
    QSerialPort::SerialPortError error = QSerialPort::NoError; // the kind of the failed open
};

// Opens `device` on `serial` and configures it. A failed configuration step leaves the port
// open (the outcome names the step); a failed open leaves it closed. A pseudo-terminal's refusal
// to raise RTS is expected and is not a failure.
[[nodiscard]] OpenOutcome openLine(QSerialPort& serial, const std::string& device, std::uint32_t baudRate,
                                   char parity, unsigned dataBits, unsigned stopBits);

// Why the open of `device` failed, told from the device and what `outcome` (of a failed
// openLine) reported: the reason and what to do, for describeOpenFailure.
[[nodiscard]] OpenFailure explainFailedOpen(const std::string& device, const OpenOutcome& outcome);

} // namespace serial
