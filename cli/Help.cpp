#include "cli/Arguments.h"

#include <algorithm>

namespace cli {

std::string helpText()
{
    const std::string names = settingNames();
    std::string wrapped;
    std::size_t column = 0;
    for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = std::min(names.find(' ', start), names.size());
        const std::string word = names.substr(start, end - start);
        if (column + word.size() > 62) {
            wrapped += "\n                               ";
            column = 0;
        }
        wrapped += (column ? " " : "") + word;
        column += word.size() + 1;
        start = end + 1;
    }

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
           "                               three times. NAME is one of:\n"
           "                               " +
           wrapped +
           "\n"
           "                               Switches (ext-prr, pin9, pin23, guide) take on or off,\n"
           "                               control-mode 0 to 15 (power 8 + pulse width 4 + PRR 2 +\n"
           "                               emission 1), serial-number up to 12 characters, the others\n"
           "                               a whole number in the panel's range: power 0-100, prr\n"
           "                               1-4001, pulse-width 1-600, default-pulse-width 1-500,\n"
           "                               default-prr 1-4000, fan-low and fan-high 0-300,\n"
           "                               default-simmer 0 to the laser's simmer maximum. slope and\n"
           "                               intercept have no range: the laser clamps them. Only the\n"
           "                               value's digits confirm it\n"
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
           "\n"
           "Access levels: set serial-number, fan-low, fan-high and params load need the service\n"
           "access code; set slope and intercept need the calibration code (or the service code).\n"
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
