#include "cli/SetCommand.h"

#include "protocol/Conversions.h"
#include "protocol/DispatchTable.h"
#include "protocol/EchoCheck.h"
#include "protocol/JsonObject.h"
#include "protocol/SysParamBlock.h"

#include <algorithm>

namespace cli {

using protocol::jsonNumber;
using protocol::JsonObject;
namespace {

using protocol::AccessLevel;

// Settings the panel keeps behind its access code: the service area and the calibration set.
struct GuardedSetting
{
    const protocol::SetterRow* row;
    AccessLevel level;
};

constexpr GuardedSetting kGuarded[] = {
    {&protocol::kSetterSerialNumber, AccessLevel::Service},
    {&protocol::kSetterFanL, AccessLevel::Service},
    {&protocol::kSetterFanH, AccessLevel::Service},
    {&protocol::kSetterSlope, AccessLevel::Calibration},
    {&protocol::kSetterIntercept, AccessLevel::Calibration},
};

// The characters the echo's cut can hold: a longer value could never be confirmed.
std::size_t cutWidth(int code)
{
    switch (protocol::replyRow(code).cut) {
    case protocol::ReplyCut::Long:
        return 12;
    case protocol::ReplyCut::Four:
        return 4;
    default:
        return 3;
    }
}

bool isDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool isPrintable(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

Outcome badValue(const protocol::SetterRow& row, std::string_view value, const std::string& why)
{
    return fail(Exit::Usage,
                "cannot set " + std::string(row.name) + " to '" + std::string(value) + "': " + why);
}

// The simmer-high value of the laser's system parameters, which bounds the default simmer.
Outcome readSimmerHigh(LaserLink& link, std::uint32_t& simmerHigh)
{
    protocol::ReplyCuts reply;
    if (Outcome outcome = link.exchange(protocol::kQuerySysParams, reply); !outcome.ok())
        return outcome;
    const protocol::SysParamValues values = protocol::parseSysParamBody(reply.body);
    const auto field = std::ranges::find(protocol::kSysParamFields, protocol::SysParamTarget::PowSimH,
                                         &protocol::SysParamField::target);
    simmerHigh = static_cast<std::uint32_t>(values[std::size_t(field - protocol::kSysParamFields.begin())]);
    return done();
}

void printResult(const SetRequest& request, std::string_view answer, int resends, Format format,
                 std::ostream& out)
{
    const bool compared = request.row->echo == protocol::EchoUse::Compared;
    if (format == Format::Json) {
        JsonObject object;
        object.text("setting", request.row->name)
            .text("value", request.value)
            .text("answer", answer)
            .boolean("compared", compared)
            .integer("resends", resends);
        out << object.line() << '\n';
        return;
    }
    out << request.row->name << ": " << answer;
    if (!compared)
        out << " (the laser's answer)";
    else if (resends == 0)
        out << " (confirmed)";
    else
        out << " (confirmed after " << resends << (resends == 1 ? " resend)" : " resends)");
    out << '\n';
}

} // namespace

Outcome prepareSet(const protocol::SetterRow& row, std::string_view value, SetRequest& request)
{
    request.row = &row;
    request.value = std::string(value);
    switch (row.frame) {
    case protocol::SetterFrame::Flag: {
        const bool on = value == "1" || value == "on";
        if (!on && value != "0" && value != "off")
            return badValue(row, value, "the value is on or off (1 or 0)");
        request.frame = on ? row.onFrame : row.offFrame;
        request.shown = on ? 1 : 0;
        return done();
    }
    case protocol::SetterFrame::ControlMode: {
        const int mode = isDigits(value) && value.size() <= 2 ? protocol::toNumber(value) : -1;
        const auto frame = protocol::composeControlMode(mode);
        if (!frame)
            return badValue(row, value,
                            "the control mode is 0 to 15 (power 8 + pulse width 4 + PRR 2 + emission 1)");
        request.frame = *frame;
        request.shown = mode;
        return done();
    }
    case protocol::SetterFrame::Text:
        break;
    }
    const std::size_t width = cutWidth(row.code);
    if (&row == &protocol::kSetterSerialNumber) {
        if (value.empty() || value.size() > width || !isPrintable(value))
            return badValue(row, value,
                            "a serial number is 1 to " + std::to_string(width) + " printable characters");
    } else if (!isDigits(value) || value.size() > width) {
        return badValue(row, value,
                        "the value is a whole number of at most " + std::to_string(width) + " digits");
    }
    const auto frame = protocol::composeTextCommand(row.prefix, value);
    if (!frame)
        return badValue(row, value, "\"$\" and \"*\" would cut the frame");
    request.frame = *frame;
    request.shown = protocol::toNumber(value);
    return done();
}

AccessLevel accessNeeded(const protocol::SetterRow& row)
{
    for (const GuardedSetting& guarded : kGuarded)
        if (guarded.row == &row)
            return guarded.level;
    return AccessLevel::None;
}

Outcome runSet(LaserLink& link, const SetRequest& request, Format format, std::ostream& out)
{
    const protocol::SetterRow& row = *request.row;
    protocol::EchoCase echo{{}, request.shown, row.refusalCheck, std::nullopt};
    if (row.simmerBound && row.echo == protocol::EchoUse::Compared) {
        std::uint32_t simmerHigh = 0;
        if (Outcome outcome = readSimmerHigh(link, simmerHigh); !outcome.ok())
            return outcome;
        echo.acceptAbove = simmerHigh;
    }

    // The panel sends again at once on every mismatch and reports the third; a script gets the
    // same three resends and then the failure.
    for (int resends = 0;; ++resends) {
        protocol::ReplyCuts reply;
        if (Outcome outcome = link.exchange(request.frame, reply); !outcome.ok())
            return outcome;
        const std::string answer(protocol::replyCut(reply, protocol::replyRow(row.code).cut));
        if (row.echo == protocol::EchoUse::Shown) {
            if (protocol::isRefusal(answer))
                return fail(Exit::Refused, "the laser refused " + std::string(row.name) + " " +
                                               request.value + " (it answered \"" + answer + "\")");
            printResult(request, answer, resends, format, out);
            return done();
        }
        echo.payload = answer;
        switch (protocol::judgeEcho(echo)) {
        case protocol::EchoVerdict::Refused:
            return fail(Exit::Refused, "the laser refused " + std::string(row.name) + " " + request.value +
                                           " (it answered \"" + answer + "\": no changes while it emits)");
        case protocol::EchoVerdict::Matched:
            printResult(request, answer, resends, format, out);
            return done();
        case protocol::EchoVerdict::Mismatched:
            if (resends < protocol::kMismatchesPerFailure)
                continue;
            return fail(Exit::NotConfirmed, std::string(row.name) + " " + request.value +
                                                " not confirmed after " + std::to_string(resends) +
                                                " resends: the laser answered \"" + answer + "\"");
        }
    }
}

} // namespace cli
