/*
 * Turns a StatusSample or LaserInfo into fixed-width text for a terminal. statusTable and
 * infoTable give one labelled row per value, with labels padded to 26 columns. statusRowHeading
 * and statusRow give the one-line-per-sample layout that watch uses. An absent reading prints as
 * "-" throughout, and numbers are formatted by jsonNumber as in the JSON output.
 */
#include "cli/StatusOutput.h"

#include "cli/MessageText.h"
#include "protocol/ControlMode.h"
#include "protocol/JsonObject.h"
#include "protocol/StatusCsv.h"
#include "protocol/StatusDecoders.h"
#include "protocol/StatusJson.h"

#include <cstdio>
#include <span>

namespace cli {
namespace {

using protocol::alarmName;
using protocol::jsonNumber;

std::string reading(const std::optional<double>& value, const char* unit)
{
    return value ? jsonNumber(*value) + " " + unit : "-";
}

std::string rowOf(const char* label, const std::string& value)
{
    char line[160];
    // Rows longer than 159 bytes are cut by snprintf; the label is left-aligned in 26 columns.
    std::snprintf(line, sizeof line, "%-26s %s\n", label, value.c_str());
    return line;
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

std::string db25Text(int db25)
{
    std::string bits;
    // Bits run from D7 down to D0, so 5 prints "5 (D7-D0 00000101)".
    for (int bit = 7; bit >= 0; --bit)
        bits += (db25 >> bit) & 1 ? '1' : '0';
    return std::to_string(db25) + " (D7-D0 " + bits + ")";
}

std::string alarmsText(const std::array<bool, protocol::kAlarmCount>& alarms)
{
    std::string text;
    // Names of raised alarms are joined with ", " in index order; "none" when no alarm is raised.
    for (std::size_t i = 0; i < alarms.size(); ++i)
        if (alarms[i])
            text += (text.empty() ? "" : ", ") + std::string(alarmName(static_cast<int>(i)));
    return text.empty() ? "none" : text;
}

// A read-out number for the table, with its unit: "-" when the laser sent none.
std::string numberText(const std::optional<int>& value, const char* unit = "")
{
    return value ? std::to_string(*value) + unit : "-";
}

std::string controlModeText(const std::optional<int>& read)
{
    if (!read)
        return "-";
    const int mode = *read;
    const protocol::ControlModeBoxes boxes = protocol::decodeControlMode(mode);
    std::string parts;
    // Names of the boxes that are on are joined in the fixed order power, pulse width, PRR,
    // emission; with none on the text reads "external interface only".
    for (auto [on, name] : {std::pair{boxes.power, "power"}, std::pair{boxes.pulseWidth, "pulse width"},
                            std::pair{boxes.prr, "PRR"}, std::pair{boxes.emission, "emission"}})
        if (on)
            parts += (parts.empty() ? "" : ", ") + std::string(name);
    return std::to_string(mode) + " (" + (parts.empty() ? "external interface only" : parts) + ")";
}

} // namespace

std::string statusTable(const protocol::StatusSample& sample)
{
    return rowOf("power", reading(sample.power, "%")) +
           rowOf("pulse width", reading(sample.pulseWidth, "ns")) + rowOf("PRR", reading(sample.prr, "kHz")) +
           rowOf("board temperature", reading(sample.boardTemp, "°C")) +
           rowOf("pump temperature", reading(sample.pumpTemp, "°C")) +
           rowOf("DB25 inputs", db25Text(sample.db25)) + rowOf("DB25-MO", onOff(sample.mo)) +
           rowOf("DB25-PA", onOff(sample.pa)) + rowOf("alarms", alarmsText(sample.alarms));
}

std::string infoTable(const protocol::LaserInfo& info)
{
    std::string counts;
    // Each alarm gets its own row, indented two spaces under the empty "alarm counts" row.
    for (std::size_t i = 0; i < info.alarmCounts.size(); ++i)
        counts += rowOf((std::string("  ") += alarmName(static_cast<int>(i))).c_str(),
                        std::to_string(info.alarmCounts[i]));
    std::string params;
    // System parameters are joined by single spaces on one row.
    for (const int value : info.sysParams)
        (params += params.empty() ? "" : " ") +=
            std::to_string(value); // no `"x" + string`: GCC 12 -Wrestrict
    // The laser's texts are escaped: a control character in them never reaches the terminal.
    return rowOf("serial number", escapeControls(info.serialNumber)) +
           rowOf("firmware", escapeControls(info.firmware)) +
           rowOf("default simmer", numberText(info.defSimmer)) +
           rowOf("simmer maximum", numberText(info.simmerMax)) +
           rowOf("default pulse width", numberText(info.defPulse, " ns")) +
           rowOf("default PRR", numberText(info.defPrr, " kHz")) +
           rowOf("PRR source", info.externalPrr ? "external" : "internal") +
           rowOf("control mode", controlModeText(info.controlMode)) +
           rowOf("power monitor", "y = " + numberText(info.slope) + " x + " + numberText(info.intercept)) +
           rowOf("alarm counts", "") + counts + rowOf("system parameters", params);
}

std::string statusRowHeading()
{
    // The spacing is laid out to sit over the column widths of statusRow's format string; change
    // both together.
    return "time                            power  width    PRR  board   pump  db25  MO  PA  alarms";
}

std::string statusRow(const protocol::StatusSample& sample)
{
    const auto cell = [](const std::optional<double>& value) { return value ? jsonNumber(*value) : "-"; };
    std::string alarms;
    // One '0' or '1' per alarm, in index order, with no separators.
    for (const bool on : sample.alarms)
        alarms += on ? '1' : '0';
    char line[200];
    // The 200-byte buffer cuts an overlong row. db25 prints as a plain number, unlike the table's
    // bit form.
    std::snprintf(line, sizeof line, "%-29s %8s %6s %6s %6s %6s %5d %3s %3s  %s",
                  protocol::formatLocalTime(sample.time).c_str(), cell(sample.power).c_str(),
                  cell(sample.pulseWidth).c_str(), cell(sample.prr).c_str(), cell(sample.boardTemp).c_str(),
                  cell(sample.pumpTemp).c_str(), sample.db25, sample.mo ? "1" : "0", sample.pa ? "1" : "0",
                  alarms.c_str());
    return line;
}

} // namespace cli
