/*
 * Builds one-line JSON texts from a status sample and a read-out by chaining JsonObject calls, and
 * names the alarms by index. Each chain fixes the key order of its output. Optional readings go
 * through reading(), and the read-out's plain integers are first wrapped by asReading. The text
 * comes from line() once every key has been added.
 */
#include "protocol/StatusJson.h"

#include "protocol/JsonObject.h"
#include "protocol/StatusCsv.h"
#include "protocol/StatusDecoders.h"

namespace protocol {
namespace {

// A read-out number: null when the laser sent none.
std::optional<double> asReading(const std::optional<int>& value)
{
    // A plain int passed in here becomes an engaged optional, so each LaserInfo field handled this
    // way gives a number.
    return value ? std::optional<double>(*value) : std::nullopt;
}

} // namespace

std::string_view alarmName(int index)
{
    // An index outside 0..kAlarmCount-1, negative ones included, gives an empty view rather than
    // touching the table.
    return index >= 0 && index < kAlarmCount ? kAlarmNames[static_cast<std::size_t>(index)]
                                             : std::string_view();
}

std::string statusJson(const StatusSample& sample, bool withTime)
{
    JsonObject object;
    // Added before any other key, so that "time" leads the object when it is present.
    if (withTime)
        object.text("time", formatLocalTime(sample.time));
    // The order of these calls is the order of the keys in the output, so adding a key in the
    // middle changes every line written after it.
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
        .reading("default_simmer", asReading(info.defSimmer))
        .reading("simmer_max", asReading(info.simmerMax))
        .reading("default_pulse_width", asReading(info.defPulse))
        .reading("default_prr", asReading(info.defPrr))
        .boolean("ext_prr", info.externalPrr)
        .reading("control_mode", asReading(info.controlMode))
        .integers("alarm_counts", info.alarmCounts)
        .reading("slope", asReading(info.slope))
        .reading("intercept", asReading(info.intercept))
        .integers("system_parameters", info.sysParams);
    return object.line();
}

} // namespace protocol
