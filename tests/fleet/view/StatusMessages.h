// Status messages as a publisher writes them, for the fleet tests.
#pragma once

#include "protocol/Catalogue.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <string>

namespace testing_support {

// Values a test sets for one message; alarms holds one flag per catalogue alarm, all false unless
// a test sets them.
struct StatusValues
{
    double power = 0;
    double pulseWidth = 0;
    double prr = 0;
    double boardTemp = 0;
    double pumpTemp = 0;
    std::array<bool, protocol::kAlarmCount> alarms{};
};

inline std::string statusMessage(const StatusValues& v, const QDateTime& time = QDateTime::currentDateTime())
{
    QString alarms;
    // A comma goes only before the second and later flags, so three alarms set true, false, false
    // give "true,false,false" inside the brackets.
    for (const bool on : v.alarms)
        alarms += (alarms.isEmpty() ? "" : ",") + QString::fromLatin1(on ? "true" : "false");
    // The time keeps its own UTC offset and is written in ISO form with milliseconds; db25, mo and
    // pa are always written as 0 and false, whatever the values.
    return QStringLiteral("{\"time\":\"%1\",\"power\":%2,\"pulse_width\":%3,\"prr\":%4,\"board_temp\":%5,"
                          "\"pump_temp\":%6,\"db25\":0,\"mo\":false,\"pa\":false,\"alarms\":[%7]}")
        .arg(time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs))
        .arg(v.power)
        .arg(v.pulseWidth)
        .arg(v.prr)
        .arg(v.boardTemp)
        .arg(v.pumpTemp)
        .arg(alarms)
        .toStdString();
}

} // namespace testing_support
