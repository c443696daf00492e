#include "protocol/StatusJson.h"

#include "protocol/JsonObject.h"
#include "protocol/StatusCsv.h"

namespace protocol {
namespace {

constexpr std::string_view kAlarmNames[kAlarmCount] = {"optical-path temperature",
                                                       "circuit temperature",
                                                       "first-stage current low",
                                                       "seed TEC",
                                                       "no seed pulse",
                                                       "voltage error"};

} // namespace

std::string_view alarmName(int index)
{
    return index >= 0 && index < kAlarmCount ? kAlarmNames[index] : std::string_view();
}

std::string statusJson(const StatusSample& sample, bool withTime)
{
    JsonObject object;
    if (withTime)
        object.text("time", formatLocalTime(sample.time));
    object.reading("power", sample.power)
        .reading("pulse_width", sample.pulseWidth)
        .reading("prr", sample.prr)
        .reading("board_temp", sample.boardTemp)
        .reading("pump_temp", sample.pumpTemp)
        .integer("db25", sample.db25)
        .boolean("mo", sample.mo)
        .boolean("pa", sample.pa)
        .booleans("alarms", sample.alarms);
    return object.line();
}

std::string infoJson(const LaserInfo& info)
{
    JsonObject object;
    object.text("serial_number", info.serialNumber)
        .text("firmware", info.firmware)
        .integer("default_simmer", info.defSimmer)
        .integer("simmer_max", info.simmerMax)
        .integer("default_pulse_width", info.defPulse)
        .integer("default_prr", info.defPrr)
        .boolean("ext_prr", info.externalPrr)
        .integer("control_mode", info.controlMode)
        .integers("alarm_counts", info.alarmCounts)
        .integer("slope", info.slope)
        .integer("intercept", info.intercept)
        .integers("system_parameters", info.sysParams);
    return object.line();
}

} // namespace protocol
