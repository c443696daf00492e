// What the laser reported, as typed values: one StatusSample per completed status chain and one
// LaserInfo per read-out. Filled by StatusAssembler from the replies the receiver dispatches, so
// recordings, the trend window and the command-line tool share one decoding of the replies.
#pragma once

#include "protocol/StatusDecoders.h"
#include "protocol/SysParamBlock.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace protocol {

using SampleClock = std::chrono::system_clock;

// One status chain ("$12;*" to "$37;*"). A reading that the laser sent without a leading number
// (an empty or garbled payload) is empty rather than 0, so that it is not mistaken for a value.
struct StatusSample
{
    SampleClock::time_point time{};         // when the chain's last reply was handled
    std::optional<double> power;            // %, reply 13
    std::optional<double> pulseWidth;       // ns, reply 16
    std::optional<double> prr;              // kHz, reply 17 (its four-character payload)
    std::optional<double> boardTemp;        // degrees Celsius, reply 37
    std::optional<double> pumpTemp;         // degrees Celsius (optical path), reply 20
    int db25 = 0;                           // D7..D0 as the pin lamps show them (bit k = Dk), 0..255
    bool mo = false;                        // DB25-MO, reply 14
    bool pa = false;                        // DB25-PA, reply 15
    std::array<bool, kAlarmCount> alarms{}; // reply 18, in the order of the alarm lamps
};

// The read-out that follows a connect ("$88;*" to "$26;*").
struct LaserInfo
{
    std::string serialNumber; // reply 10
    std::string firmware;     // reply 11 without its code and separator (the panel shows "11;" too)
    int defSimmer = 0;        // reply 21
    int simmerMax = 0;        // reply 22
    int defPrr = 0;           // kHz, reply 23
    int defPulse = 0;         // ns, reply 24
    bool externalPrr = false; // reply 25
    int slope = 0;            // power-monitor slope, reply 41
    int intercept = 0;        // power-monitor intercept, reply 42
    int controlMode = 0;      // reply 26, as read (protocol::decodeControlMode names the parts)
    std::array<int, kAlarmCount> alarmCounts{}; // reply 19
    SysParamValues sysParams{};                 // reply 88, in block order
};

} // namespace protocol
