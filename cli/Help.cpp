/*
 * Builds the --help text as one string. Fixed text is joined with two generated parts: a line per
 * named setter, placed under the "set" command, and an access-levels paragraph. Both parts come
 * from protocol's setter table, so names, value rules and access codes in the help follow that
 * table. wrapped does greedy word wrapping to kLineEnd. settingLine pads each name to a shared
 * column so the value texts line up and wrap under themselves.
 */
#include "cli/Arguments.h"
#include "cli/SetCommand.h"
#include "protocol/Setters.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace cli {

namespace {

// Help lines end by column 88; a setting's text starts at column 54, under its neighbours.
constexpr std::size_t kLineEnd = 88;
constexpr std::string_view kNameIndent = "                                 ";
// Width of the padded name field. A name of 20 characters or fewer is padded to 21 so its text
// starts in the shared column; a longer name gets one space and pushes its own text further right.
constexpr std::size_t kNameColumn = 21;

// Wording for the code a setting needs. None gives an empty string, and settingLine calls this
// only for other levels.
std::string accessText(protocol::AccessLevel level)
{
    switch (level) {
    case protocol::AccessLevel::Service:
        return "service code";
    case protocol::AccessLevel::Calibration:
        return "calibration code";
    case protocol::AccessLevel::None:
        break;
    }
    return {};
}

// `text` with its words wrapped by column kLineEnd: the first line goes on from `head`, the
// others start at column `indent`.
std::string wrapped(std::string head, std::string_view text, std::size_t indent)
{
    // used counts the columns of the current line, starting after head. A word goes to a new line
    // only when it is not the first on its line, so a word wider than the space left still stands
    // alone and runs past kLineEnd.
    std::string lines = std::move(head);
    std::size_t used = lines.size();
    bool lineStart = true;
    for (std::size_t start = 0; start < text.size();) {
        // When no space remains, find returns npos and min clamps end to the text's length, so the
        // last word runs to the end.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // Example: with used at 80, a 7-letter word needs 80+1+7 = 88 columns, which is not above
        // kLineEnd, so it stays and the line ends exactly at column 88. An 8-letter word moves to
        // the next line at column indent.
        if (!lineStart && used + 1 + word.size() > kLineEnd) {
            lines += "\n" + std::string(indent, ' ');
            used = indent;
            lineStart = true;
        }
        if (!lineStart) {
            lines += ' ';
            ++used;
        }
        lines += word;
        used += word.size();
        lineStart = false;
        // Skips the space. After the last word start passes the end and the loop stops, and text
        // split on single spaces yields an empty word wherever two spaces stand together.
        start = end + 1;
    }
    // Every result ends with a newline, so lines can be joined with +.
    return lines + "\n";
}

// One setting: its name, what it takes, whether its answer is only shown, the access code it
// needs.
std::string settingLine(const protocol::SetterRow& row)
{
    // Example result: the row's value rule, then ", shown" when its echo is only displayed, then
    // "; service code" when it needs that code.
    std::string text = valueRule(row);
    if (row.echo == protocol::EchoUse::Shown)
        text += ", shown";
    if (row.access != protocol::AccessLevel::None)
        text += "; " + accessText(row.access);
    std::string name(row.name);
    // Pads to kNameColumn: "power" (5 characters) becomes 21 characters, and a 25-character name
    // becomes 26.
    name.resize(std::max(name.size() + 1, kNameColumn), ' ');
    const std::string head = std::string(kNameIndent) + name;
    // The indent equals the head's width, so continuation lines start under the setting's text,
    // not under its name.
    return wrapped(head, text, head.size());
}

// "a, b and c": the settings at `level`, then `more`.
std::string namesAt(protocol::AccessLevel level, std::string_view more = {})
{
    // Names keep the table's order and include only rows whose level is exactly `level`.
    std::vector<std::string_view> names;
    for (const protocol::SetterRow& row : protocol::namedSetters())
        if (row.access == level)
            names.push_back(row.name);
    // `more` is the last item, so it gets the " and ": names a and b plus "params load" give "a, b
    // and params load".
    if (!more.empty())
        names.push_back(more);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return list;
}

} // namespace

// Built on each call from the setter table; nothing is cached.
std::string helpText()
{
    std::string settings;
    for (const protocol::SetterRow& row : protocol::namedSetters())
        settings += settingLine(row);
    // "params load" joins the service-level list only when the WriteSysParams row needs the
    // service level, so the sentence follows the table.
    const bool serviceWrite =
        protocol::rowOf(protocol::Code::WriteSysParams).access == protocol::AccessLevel::Service;
    // Indent 0 makes the paragraph's continuation lines start at the left margin.
    const std::string access =
        wrapped("Access levels: ",
                "set " + namesAt(protocol::AccessLevel::Service, serviceWrite ? "params load" : "") +
                    " need the service access code; set " + namesAt(protocol::AccessLevel::Calibration) +
                    " need the calibration code (or the service code).",
                0);

    // The generated setting lines go directly after the "set" entry's text, and the access
    // paragraph goes directly before the sentence on where the code is read from.
    return "Usage: trelmo-cli [--port PORT] [--json | --csv] [--timeout MS] COMMAND\n"
           "\n"
           "Talks to a pulsed fiber laser on a serial line (57600 baud, 8N1), one command per run.\n"
           "\n"
           "Commands:\n"
           "  status                       one status chain: power, pulse width, PRR, temperatures,\n"
           "                               DB25 inputs, MO, PA and the six alarms\n"
           "  info                         the read-out: serial number, firmware, defaults, simmer\n"
           "                               maximum, PRR source, control mode, alarm counters,\n"
           "                               power-monitor slope and intercept, system parameters\n"
           "  watch [--interval S] [--count N] [--publish URL [--topic-prefix P]]\n"
           "                               a status chain every S seconds (default 0.5) until Ctrl+C,\n"
           "                               SIGTERM, SIGHUP or N chains; --csv writes the panel's\n"
           "                               recording columns, --json one object per line. --publish\n"
           "                               URL also publishes each chain, the read-out and the alarm\n"
           "                               changes to an MQTT broker (mqtt://host[:port] or\n"
           "                               mqtts://host[:port]) under trelmo/<serial>/ (--topic-prefix\n"
           "                               P changes trelmo/); its state goes to standard error.\n"
           "                               --ha-discovery[=PREFIX] also announces the laser to Home\n"
           "                               Assistant (retained discovery configs under PREFIX,\n"
           "                               default homeassistant/; read-only); --ha-discovery-remove\n"
           "                               takes them away again\n"
           "  set NAME VALUE               one setting, sent as the panel sends it and confirmed by\n"
           "                               the laser's echo; on a wrong echo it is sent again, up to\n"
           "                               three times. Only the value's digits confirm it; an\n"
           "                               answer marked shown is printed, not compared. Each NAME,\n"
           "                               what it takes (checked before anything is sent) and the\n"
           "                               access code it needs:\n" +
           settings +
           "  emission on --confirm        switch emission on (--confirm is required: a laser\n"
           "                               switched on from a script is a hazard)\n"
           "  emission off                 switch emission off\n"
           "  params save FILE             the 27 system parameters, serial number and firmware to a\n"
           "                               JSON file (- : standard output)\n"
           "  params load FILE             write the file's 27 system parameters back as one frame;\n"
           "                               nothing is sent when any value is outside its range. FILE\n"
           "                               is a regular file of at most 64 KiB (- : standard input)\n"
           "\n"
           "Options:\n"
           "  --port PORT      COM1 to COM4 (as the panel maps them, TRELMO_COMn included) or a\n"
           "                   device path; default COM1. The port is opened exclusively: one held by\n"
           "                   the panel or another trelmo-cli is refused\n"
           "  --json           JSON output\n"
           "  --csv            CSV output (status and watch)\n"
           "  --timeout MS     how long to wait for each reply, 1 to 60000 (default 1000)\n"
           "  --interval S     watch: seconds between chains, 0 to 86400 (default 0.5; a point\n"
           "                   as the decimal mark, whatever the locale)\n"
           "  --count N        watch: stop after N chains\n"
           "  --help           this text\n"
           "  --version        the program's version\n"
           "\n" +
           access +
           "The code is read from TRELMO_ACCESS_CODE or, when standard input is a terminal, asked\n"
           "for without echo. It is never taken from the command line, where other users can read\n"
           "it. The codes are the panel's: TRELMO_SERVICE_CODE and TRELMO_CALIBRATION_CODE replace\n"
           "the factory codes; TRELMO_WRITE_TOKEN is the token of the system-parameter write.\n"
           "\n"
           "Publishing: the broker's user and password come from TRELMO_MQTT_USER and\n"
           "TRELMO_MQTT_PASSWORD (or the first line of the file TRELMO_MQTT_PASSWORD_FILE names),\n"
           "never from the command line; TRELMO_MQTT_CA names a CA file for mqtts:// instead of\n"
           "the system's store. Nothing is ever received from the broker: publishing is read-only.\n"
           "\n"
           "Exit codes (each failure is told in one line on standard error):\n"
           "  0  done, or confirmed by the laser\n"
           "  1  usage or input error: bad arguments, unreadable file, value out of range,\n"
           "     missing or wrong access code\n"
           "  2  the port cannot be opened; the reason is given: no such device, no\n"
           "     permission (and the group to join), held by another program, not a serial port\n"
           "  3  no reply in time\n"
           "  4  refused by the laser (\"E\": no changes while it emits)\n"
           "  5  not confirmed: the laser's echo still differed after the resends\n"
           "  6  standard output could not be written (a full disk, a file-size limit)\n"
           "  130  stopped by Ctrl+C, SIGTERM or SIGHUP before it was done (watch ends with 0)\n"
           "  141  standard output is a pipe nobody reads any more (watch piped into head): the run\n"
           "       ends without a message, killed by SIGPIPE like the pipeline's other programs\n";
}

} // namespace cli
