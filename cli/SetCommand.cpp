/*
 * Checks a value against a setter row and composes its frame (prepareSet), words the same rules
 * for the help (valueRule), then sends the frame and judges the reply (runSet). prepareSet fills
 * the SetRequest that runSet reads: runSet dereferences request.row, so prepareSet must have
 * succeeded first. For a default-simmer row whose echo is compared, runSet first asks the laser
 * for its simmer maximum and system parameters. That step can end the run before the setting is
 * sent. The reply is then cut as the row's reply row says and compared with request.shown, with
 * resends on a mismatch.
 */
#include "cli/SetCommand.h"

#include "cli/MessageText.h"
#include "protocol/AnswerText.h"
#include "protocol/Conversions.h"
#include "protocol/DispatchTable.h"
#include "protocol/EchoCheck.h"
#include "protocol/JsonObject.h"
#include "protocol/SysParamBlock.h"

#include <algorithm>
#include <charconv>

namespace cli {

using protocol::JsonObject;
namespace {

using protocol::AccessLevel;

// The characters the echo's cut can hold: a longer value could never be confirmed.
std::size_t cutWidth(int code)
{
    return protocol::cutWidth(protocol::replyRow(code).cut);
}

bool isPrintable(std::string_view text)
{
    // Only space through tilde pass, so "AB-12" is accepted and a tab or any byte above 0x7E is
    // not.
    return std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

Outcome badValue(const protocol::SetterRow& row, std::string_view value, const std::string& why)
{
    // Every value error exits with Exit::Usage. The given value goes through escapeControls before
    // it is quoted in the message.
    return fail(Exit::Usage,
                "cannot set " + std::string(row.name) + " to '" + escapeControls(value) + "': " + why);
}

// A whole number of at most twelve digits fits: the widest reply cut holds twelve.
std::int64_t digitsValue(std::string_view digits)
{
    std::int64_t value = 0;
    // Callers pass only digit strings, checked by isDigits first. Twelve digits reach at most
    // 999,999,999,999, far below the int64 limit, so the parse cannot overflow. If nothing parses,
    // value stays 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Reads one number the laser holds: a reply of digits, or exit 5 naming what came instead.
Outcome readNumber(LaserLink& link, const char* query, const char* what, std::int64_t& value)
{
    protocol::ReplyCuts reply;
    if (Outcome outcome = link.exchange(query, reply); !outcome.ok())
        return outcome;
    // Only the Short cut is tested for digits; the message quotes the whole payload instead.
    const std::string answer(protocol::replyCut(reply, protocol::ReplyCut::Short));
    if (!protocol::isDigits(answer))
        return fail(Exit::NotConfirmed, std::string("the laser's ") + what + " is no number (it answered " +
                                            quoted(protocol::wholePayload(reply)) + "); nothing was sent");
    value = digitsValue(answer);
    return done();
}

// The simmer-high value of the laser's system parameters, which bounds the default simmer.
Outcome readSimmerHigh(LaserLink& link, std::uint32_t& simmerHigh)
{
    protocol::ReplyCuts reply;
    if (Outcome outcome = link.exchange(protocol::kQuerySysParams, reply); !outcome.ok())
        return outcome;
    const protocol::SysParamValues values = protocol::parseSysParamBody(reply.body);
    // The parsed values are indexed in the order of kSysParamFields, so the position of the
    // PowSimH entry there picks its value here.
    const auto field = std::ranges::find(protocol::kSysParamFields, protocol::SysParamTarget::PowSimH,
                                         &protocol::SysParamField::target);
    simmerHigh = static_cast<std::uint32_t>(values[std::size_t(field - protocol::kSysParamFields.begin())]);
    return done();
}

// The default simmer runs from 0 to the laser's simmer maximum, which only the laser knows:
// checked before the setting is sent. The simmer-high value, above which the laser clamps the
// value itself, goes to the echo check.
Outcome checkDefaultSimmer(LaserLink& link, const SetRequest& request, protocol::EchoCase& echo)
{
    std::int64_t simmerMax = 0;
    if (Outcome outcome = readNumber(link, protocol::kQuerySimmerMax, "simmer maximum", simmerMax);
        !outcome.ok())
        return outcome;
    // For example, with a simmer maximum of 400, a request of 450 fails here as a usage error,
    // before any frame is written.
    if (request.shown > simmerMax)
        return fail(Exit::Usage, "cannot set default-simmer to " + request.value +
                                     ": the laser's simmer maximum is " + std::to_string(simmerMax) +
                                     "; nothing was sent");
    std::uint32_t simmerHigh = 0;
    if (Outcome outcome = readSimmerHigh(link, simmerHigh); !outcome.ok())
        return outcome;
    // judgeEcho can now answer TakenAboveBound for a reply above this value instead of Mismatched.
    echo.acceptAbove = simmerHigh;
    return done();
}

// Picks the suffix printResult writes in text and whether "compared" is true in JSON.
enum class Taken
{
    Shown,     // the laser's answer, not compared
    Confirmed, // the answer is the value sent
    Clamped    // a default simmer above the simmer-high value: the laser keeps its own value
};

void printResult(const SetRequest& request, std::string_view answer, Taken taken, int resends, Format format,
                 std::ostream& out)
{
    if (format == Format::Json) {
        // Only Confirmed sets "compared" to true; Shown and Clamped both report false, and the
        // resend count is always included.
        JsonObject object;
        object.text("setting", request.row->name)
            .text("value", request.value)
            .text("answer", answer)
            .boolean("compared", taken == Taken::Confirmed)
            .integer("resends", resends);
        out << object.line() << '\n';
        return;
    }
    // For example "default-simmer: 250 (confirmed after 1 resend)", with the plural once resends
    // exceeds one.
    out << request.row->name << ": " << escapeControls(answer);
    if (taken == Taken::Shown)
        out << " (the laser's answer)";
    else if (taken == Taken::Clamped)
        out << " (not compared: " << request.value
            << " is above the laser's simmer-high value, so the laser clamps it)";
    else if (resends == 0)
        out << " (confirmed)";
    else
        out << " (confirmed after " << resends << (resends == 1 ? " resend)" : " resends)");
    out << '\n';
}

Outcome refused(const protocol::SetterRow& row, const SetRequest& request, std::string_view answer)
{
    // Rows with refusalCheck add the note that the laser refuses changes while it emits.
    return fail(Exit::Refused, "the laser refused " + std::string(row.name) + " " + request.value +
                                   " (it answered " + quoted(answer) +
                                   (row.refusalCheck ? ": no changes while it emits)" : ")"));
}

} // namespace

Outcome prepareSet(const protocol::SetterRow& row, std::string_view value, SetRequest& request)
{
    // row and value are stored before any check, so a failed request still names its row.
    request.row = &row;
    request.value = std::string(value);
    switch (row.frame) {
    case protocol::SetterFrame::Flag: {
        // The words are matched exactly: "ON" or "true" fall through to the usage error.
        const bool on = value == "1" || value == "on";
        if (!on && value != "0" && value != "off")
            return badValue(row, value, "the value is on or off (1 or 0)");
        request.frame = on ? row.onFrame : row.offFrame;
        request.shown = on ? 1 : 0;
        return done();
    }
    case protocol::SetterFrame::ControlMode: {
        // More than two characters or any non-digit gives -1, which composeControlMode rejects;
        // "015" is refused, "15" is passed on.
        const int mode = protocol::isDigits(value) && value.size() <= 2 ? protocol::toNumber(value) : -1;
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
    // The value may not be wider than the reply cut, since a longer one could never come back
    // whole in the echo.
    const std::size_t width = cutWidth(row.code);
    // The serial-number row is recognised by its address, so only that one shared row accepts
    // text.
    if (&row == &protocol::kSetterSerialNumber) {
        if (value.empty() || value.size() > width || !isPrintable(value))
            return badValue(row, value,
                            "a serial number is 1 to " + std::to_string(width) + " printable characters");
    } else if (!protocol::isDigits(value) || value.size() > width) {
        return badValue(row, value,
                        "the value is a whole number of at most " + std::to_string(width) + " digits");
    } else if (row.range && (digitsValue(value) < row.range->min || digitsValue(value) > row.range->max)) {
        return badValue(row, value,
                        "the value is " + std::to_string(row.range->min) + " to " +
                            std::to_string(row.range->max) + "; nothing was sent");
    }
    const auto frame = protocol::composeTextCommand(row.prefix, value);
    if (!frame)
        return badValue(row, value, "\"$\" and \"*\" would cut the frame");
    request.frame = *frame;
    // A serial number that is not all digits is compared with 0; shown matters only for numeric
    // echoes.
    request.shown = protocol::isDigits(value) ? digitsValue(value) : 0;
    return done();
}

// Mirrors the branches of prepareSet, so the help and the checks agree; change both together.
std::string valueRule(const protocol::SetterRow& row)
{
    switch (row.frame) {
    case protocol::SetterFrame::Flag:
        return "on or off";
    case protocol::SetterFrame::ControlMode:
        return "0 to 15: power 8 + pulse width 4 + PRR 2 + emission 1";
    case protocol::SetterFrame::Text:
        break;
    }
    const std::string width = std::to_string(cutWidth(row.code));
    if (&row == &protocol::kSetterSerialNumber)
        return "1 to " + width + " printable characters";
    if (!row.range)
        return "a whole number of at most " + width + " digits, clamped by the laser";
    std::string rule = std::to_string(row.range->min) + " to " + std::to_string(row.range->max);
    // Same condition runSet uses to call checkDefaultSimmer, so the extra words appear only where
    // the laser's maximum is actually checked.
    if (row.simmerBound && row.echo == protocol::EchoUse::Compared)
        rule += ", at most the laser's simmer maximum";
    return rule;
}

AccessLevel accessNeeded(const protocol::SetterRow& row)
{
    return row.access;
}

Outcome runSet(LaserLink& link, const SetRequest& request, Format format, std::ostream& out)
{
    const protocol::SetterRow& row = *request.row;
    // Every answer beginning with "E" is a refusal here, so the check itself does not look for one.
    protocol::EchoCase echo{{}, request.shown, false, std::nullopt};
    if (row.simmerBound && row.echo == protocol::EchoUse::Compared)
        if (Outcome outcome = checkDefaultSimmer(link, request, echo); !outcome.ok())
            return outcome;

    // The panel sends again at once on every mismatch and reports the third; a script gets the
    // same three resends and then the failure.
    for (int resends = 0;; ++resends) {
        protocol::ReplyCuts reply;
        if (Outcome outcome = link.exchange(request.frame, reply); !outcome.ok())
            return outcome;
        // The cut is chosen by the row's reply row, the same one cutWidth measured when the value
        // was checked.
        const std::string answer(protocol::replyCut(reply, protocol::replyRow(row.code).cut));
        // Messages quote the answer whole, not the cut that was compared.
        const std::string_view whole = protocol::wholePayload(reply);
        // Refusal is tested before the Shown case, so even a row whose answer is only shown
        // reports a refusal as exit Refused.
        if (protocol::isRefusal(answer))
            return refused(row, request, whole);
        // A shown answer ends the run after the first exchange: there is no comparison and so no
        // resend.
        if (row.echo == protocol::EchoUse::Shown) {
            printResult(request, answer, Taken::Shown, resends, format, out);
            return done();
        }
        echo.payload = answer;
        switch (protocol::judgeEcho(echo)) {
        case protocol::EchoVerdict::Refused:
            return refused(row, request, whole);
        case protocol::EchoVerdict::Matched:
            printResult(request, answer, Taken::Confirmed, resends, format, out);
            return done();
        case protocol::EchoVerdict::TakenAboveBound:
            printResult(request, answer, Taken::Clamped, resends, format, out);
            return done();
        case protocol::EchoVerdict::Mismatched:
            // resends starts at 0, so with kMismatchesPerFailure at 3, mismatches at 0, 1 and 2
            // resend and the fourth answer fails: four frames in all.
            if (resends < protocol::kMismatchesPerFailure)
                continue;
            return fail(Exit::NotConfirmed, std::string(row.name) + " " + request.value +
                                                " not confirmed after " + std::to_string(resends) +
                                                " resends: the laser answered " + quoted(whole));
        }
    }
}

} // namespace cli
