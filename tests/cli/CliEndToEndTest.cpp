// trelmo-cli end to end: the program as a child process, the simulator on a pseudo-terminal at
// the far end. One simulator serves the whole table; each case sets its faults and inputs by the
// simulator's control channel, and "reset" ends them before the next case.
#include "CliRunner.h"
#include "sim/SimProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <regex>

namespace {

using clitest::CliEnvironment;
using clitest::CliResult;
using clitest::runCli;

// Access codes of the tests' own, configured through the panel's settings.
constexpr const char* kServiceCode = "Svc-Test-42";
// The calibration code also works as a factory-style value: FactoryCodesAreNotTheTestCodes gives
// 4242 as the access code with both code settings unset and expects "the access code is wrong", so
// the cli accepts it only through TRELMO_CALIBRATION_CODE.
constexpr const char* kCalibrationCode = "4242";

// Every case built by withCode carries both settings. ServiceSettingWrongCode passes the service
// code in lower case and expects rejection, so the comparison keeps case.
const std::vector<std::string> kCodeSettings = {std::string("TRELMO_SERVICE_CODE=") + kServiceCode,
                                                std::string("TRELMO_CALIBRATION_CODE=") + kCalibrationCode};

// Builds the environment for an access-level case. A null code removes TRELMO_ACCESS_CODE entirely
// instead of setting it, so the cli sees no code at all and reports "needs the ... access code". A
// wrong code gives "the access code is wrong" instead.
CliEnvironment withCode(const char* code)
{
    // The first list holds entries to set and the second names variables to remove. Dropping
    // TRELMO_COM1 keeps an outer mapping of that port name from reaching the cli.
    CliEnvironment env{kCodeSettings, {"TRELMO_COM1"}, {}};
    if (code)
        env.set.push_back(std::string("TRELMO_ACCESS_CODE=") + code);
    else
        env.unset.push_back("TRELMO_ACCESS_CODE");
    return env;
}

// Owns one simulator child process. It hands out the pseudo-terminal path the cli talks to, and it
// drives the simulator's faults through a control file in a private temporary directory.
class LaserSimulator
{
public:
    // m_dir is declared before m_process, so it is built first and m_dir.path("control") already
    // names a live directory when the process is started. Destruction runs in reverse, so the
    // process goes before its directory. Reordering the fields would break both.
    LaserSimulator()
        : m_process(std::make_unique<simtest::SimProcess>(
              std::vector<std::string>{"--control", m_dir.path("control"), "--trace"}))
    {
        // The simulator's first line of output is the path of its line. If nothing comes, the path
        // stays empty, and each test asserts against that before using it.
        m_path = m_process->readLine();
    }

    [[nodiscard]] const std::string& path() const { return m_path; }

    // Sends one control command and waits for its acknowledgement. Replies starting with "ok " end
    // the wait, a reply starting with "error" fails with the command named, and any other line is
    // skipped. An empty read ends the loop as "no acknowledgement". ASSERT and FAIL return from
    // this method only; the calling test is marked failed and goes on.
    void control(const std::string& line)
    {
        // The command goes through the control file, and the answer is read from the simulator's
        // standard output, the same stream that gave the path.
        simtest::writeControl(m_dir.path("control"), line);
        for (std::string reply = m_process->readLine(); !reply.empty(); reply = m_process->readLine()) {
            // rfind with position 0 matches only at the start, so this is a prefix test: "ok
            // reset" passes, while "not ok" does not.
            if (reply.rfind("ok ", 0) == 0)
                return;
            ASSERT_EQ(reply.rfind("error", 0), std::string::npos) << line << ": " << reply;
        }
        FAIL() << "no acknowledgement of " << line;
    }

    // Returns everything the simulator process wrote to its standard error.
    [[nodiscard]] std::string trace() const { return m_process->errorOutput(); }

private:
    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_process;
    std::string m_path;
};

// One row of the table. Each row becomes its own test, named after name, and runs once against the
// shared simulator.
struct CliCase
{
    // Becomes the gtest test name, so each name must be unique and contain only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::string> args; // "{port}" stands for the simulator's line
    // Its set entries may contain "{port}" as well; they are rewritten like args before the run.
    CliEnvironment env;
    // The test always sends "reset" before these commands, so a row starts from the simulator's
    // base state whatever the previous row left behind.
    std::vector<std::string> before; // control commands before the run
    std::vector<std::string> after;  // and after it
    // The table uses these codes: 0 done, 1 usage, input or access-code error (nothing sent), 2
    // port cannot be opened, 3 no reply, 4 refused by the laser, 5 not confirmed.
    int exitCode;
    // std::regex uses ECMAScript syntax without multiline mode, so ^ and $ anchor at the ends of
    // the whole output. "^$" therefore demands empty output, and a trailing "\n$" demands exactly
    // one final newline.
    const char* out; // regular expression searched in standard output
    const char* err; // regular expression searched in standard error ("" : nothing written)
};

// Matches a single line of status JSON. The alarm list is one boolean followed by five more, six
// in all, matching the six alarm columns of the CSV.
const char* const kStatusJson =
    R"(^\{"power":\d+,"pulse_width":\d+,"prr":\d+,"board_temp":\d+,"pump_temp":\d+,)"
    R"("db25":\d+,"mo":(true|false),"pa":(true|false),"alarms":\[(true|false)(,(true|false)){5}\]\}\n$)";
const char* const kCsvHeader = "time,power,pulse_width,prr,board_temp,pump_temp,db25,mo,pa,alarm1,alarm2,"
                               "alarm3,alarm4,alarm5,alarm6";

// The rows run in this order against one simulator. Rows that change laser settings leave their
// values there, but each row's own faults end with the next row's reset.
const CliCase kCases[] = {
    // every command against a healthy laser
    {"StatusJson", {"--port", "{port}", "status", "--json"}, {}, {}, {}, 0, kStatusJson, ""},
    {"StatusTable",
     {"status", "--port={port}"},
     {},
     {},
     {},
     0,
     R"(pulse width\s+\d+ ns\n(.|\n)*PRR\s+\d+ kHz\n(.|\n)*alarms\s+none)",
     ""},
    {"StatusCsvIsTheRecordingsColumns",
     {"--port", "{port}", "--csv", "status"},
     {},
     {},
     {},
     0,
     R"(^time,power,pulse_width,prr,board_temp,pump_temp,db25,mo,pa,alarm1,alarm2,alarm3,alarm4,alarm5,alarm6\n\S+,\d+,\d+,\d+,\d+,\d+,\d+,[01],[01](,[01]){6}\n$)",
     ""},
    {"StatusShowsAlarmsAndInputs",
     {"--port", "{port}", "--json", "status"},
     {},
     {"set alarm 2 1", "set db25 165", "set mo 1"},
     {"set alarm 2 0", "set db25 0", "set mo 0"},
     0,
     R"("db25":165,"mo":true,"pa":false,"alarms":\[false,true,false,false,false,false\])",
     ""},
    {"InfoJson",
     {"--port", "{port}", "--json", "info"},
     {},
     {},
     {},
     0,
     R"(^\{"serial_number":"[^"]*","firmware":"[^"]+","default_simmer":\d+,"simmer_max":\d+,"default_pulse_width":\d+,"default_prr":\d+,"ext_prr":(true|false),"control_mode":\d+,"alarm_counts":\[\d+(,\d+){5}\],"slope":\d+,"intercept":\d+,"system_parameters":\[\d+(,\d+){26}\]\}\n$)",
     ""},
    // A read-out number sent without digits is null, as a status reading is, and "-" in the table.
    {"InfoNullForNumbersWithoutDigits",
     {"--port", "{port}", "--json", "info"},
     {},
     {"wrong 21 always abc", "wrong 26 always xx"},
     {},
     0,
     R"("default_simmer":null,"simmer_max":\d+,(.|\n)*"control_mode":null,)",
     ""},
    {"InfoTableDashForNumbersWithoutDigits",
     {"--port", "{port}", "info"},
     {},
     {"wrong 21 always abc", "wrong 26 always xx"},
     {},
     0,
     R"(default simmer\s+-\n(.|\n)*control mode\s+-\n)",
     ""},
    {"InfoTable",
     {"--port", "{port}", "info"},
     {},
     {},
     {},
     0,
     R"(serial number\s+\S+(.|\n)*control mode\s+\d+ \()",
     ""},
    {"WatchCsvCount",
     {"--port", "{port}", "watch", "--csv", "--count", "3", "--interval", "0"},
     {},
     {},
     {},
     0,
     R"(^time,[^\n]*alarm6\n(\S+,\d+,\d+,\d+,\d+,\d+,\d+,[01],[01](,[01]){6}\n){3}$)",
     ""},
    {"WatchJsonLines",
     {"--port", "{port}", "watch", "--json", "--count=2", "--interval=0.01"},
     {},
     {},
     {},
     0,
     R"(^(\{"time":"[^"]+","power":\d+[^\n]*\}\n){2}$)",
     ""},
    // watch judges the laser as the panel's watchdog does: a lost reply is asked again and told
    // once the laser answered; a laser silent for the watchdog's period ends it with 3.
    {"WatchRidesThroughALostReply",
     {"--port", "{port}", "watch", "--csv", "--count", "3", "--interval", "0"},
     {},
     {"drop 13"},
     {},
     0,
     R"(^time,[^\n]*alarm6\n([^\n]+\n){3}$)",
     "^trelmo-cli: no reply to \\$13;\\* from \\S+ within 200 ms; the laser answered when asked again\n$"},
    {"WatchRidesThroughALostFirstReply",
     {"--port", "{port}", "watch", "--json", "--count", "3", "--interval", "0.5"},
     {},
     {"drop 12"},
     {},
     0,
     R"(^(\{"time":[^\n]*\}\n){3}$)",
     "^trelmo-cli: no reply to \\$12;\\* from \\S+ within 200 ms; the laser answered when asked again\n$"},
    {"WatchEndsWhenTheLaserFallsSilent",
     {"--port", "{port}", "watch", "--csv", "--interval", "0.1"},
     {},
     {"silent"},
     {"talk"},
     3,
     R"(^time,[^\n]*alarm6\n$)",
     "^trelmo-cli: no reply to \\$12;\\* from \\S+: the laser has not answered within the watchdog's "
     "period\n$"},
    {"SetPulseWidth",
     {"--port", "{port}", "set", "pulse-width", "150"},
     {},
     {},
     {},
     0,
     "^pulse-width: 150 \\(confirmed\\)\n$",
     ""},
    {"SetPrrJson",
     {"--port", "{port}", "--json", "set", "prr", "120"},
     {},
     {},
     {},
     0,
     R"(^\{"setting":"prr","value":"120","answer":"120","compared":true,"resends":0\}\n$)",
     ""},
    {"SetPowerShowsTheAnswer",
     {"--port", "{port}", "set", "power", "40"},
     {},
     {},
     {},
     0,
     "^power: 40 \\(the laser's answer\\)\n$",
     ""},
    {"SetDefaults",
     {"--port", "{port}", "set", "default-prr", "80"},
     {},
     {},
     {},
     0,
     "default-prr: 80 \\(confirmed\\)",
     ""},
    {"SetDefaultPulse",
     {"--port", "{port}", "set", "default-pulse-width", "100"},
     {},
     {},
     {},
     0,
     "confirmed",
     ""},
    {"SetDefaultSimmer", {"--port", "{port}", "set", "default-simmer", "10"}, {}, {}, {}, 0, "confirmed", ""},
    {"SetExtPrrOn",
     {"--port", "{port}", "set", "ext-prr", "on"},
     {},
     {},
     {},
     0,
     "^ext-prr: 1 \\(confirmed\\)",
     ""},
    {"SetExtPrrOff",
     {"--port", "{port}", "set", "ext-prr", "0"},
     {},
     {},
     {},
     0,
     "^ext-prr: 0 \\(confirmed\\)",
     ""},
    {"SetPin9", {"--port", "{port}", "set", "pin9", "on"}, {}, {}, {}, 0, "^pin9: 1 \\(confirmed\\)", ""},
    {"SetPin23", {"--port", "{port}", "set", "pin23", "off"}, {}, {}, {}, 0, "^pin23: 0 \\(confirmed\\)", ""},
    {"SetGuide",
     {"--port", "{port}", "set", "guide", "on"},
     {},
     {},
     {},
     0,
     "^guide: 1 \\(the laser's answer\\)",
     ""},
    {"SetControlMode",
     {"--port", "{port}", "set", "control-mode", "5"},
     {},
     {},
     {},
     0,
     "^control-mode: 5 \\(confirmed\\)",
     ""},
    {"EmissionOnConfirmed",
     {"--port", "{port}", "emission", "on", "--confirm"},
     {},
     {},
     {},
     0,
     "^emission: 1 \\(confirmed\\)",
     ""},
    {"EmissionOff",
     {"--port", "{port}", "emission", "off"},
     {},
     {},
     {},
     0,
     "^emission: 0 \\(confirmed\\)",
     ""},
    {"SetControlModeBack", {"--port", "{port}", "set", "control-mode", "0"}, {}, {}, {}, 0, "confirmed", ""},

    // faults of the laser
    {"WrongEchoThreeTimesIsConfirmedByTheThirdResend",
     {"--port", "{port}", "set", "pulse-width", "120"},
     {},
     {"wrong 29 3"},
     {},
     0,
     "^pulse-width: 120 \\(confirmed after 3 resends\\)\n$",
     ""},
    {"WrongEchoEveryTimeFailsNamingTheAnswer",
     {"--port", "{port}", "set", "pulse-width", "120"},
     {},
     {"wrong 29 always"},
     {},
     5,
     "^$",
     "^trelmo-cli: pulse-width 120 not confirmed after 3 resends: the laser answered \"121\"\n$"},
    // Messages quote what the laser sent, not the three characters the comparison reads; past
    // 64 characters the quote is cut and says so.
    {"WrongEchoIsQuotedWhole",
     {"--port", "{port}", "set", "pulse-width", "120"},
     {},
     {"wrong 29 always 18446744073709551616"},
     {},
     5,
     "^$",
     "^trelmo-cli: pulse-width 120 not confirmed after 3 resends: the laser answered "
     "\"18446744073709551616\"\n$"},
    {"ALongEchoIsQuotedCutAndSaysSo",
     {"--port", "{port}", "set", "pulse-width", "120"},
     {},
     {"wrong 29 always 1234567890123456789012345678901234567890123456789012345678901234567890"},
     {},
     5,
     "^$",
     "^trelmo-cli: pulse-width 120 not confirmed after 3 resends: the laser answered "
     "\"1234567890123456789012345678901234567890123456789012345678901234\" "
     "\\(cut at 64 of 70 characters\\)\n$"},
    {"ARefusalIsQuotedWhole",
     {"--port", "{port}", "set", "pulse-width", "120"},
     {},
     {"wrong 29 always E0123456789"},
     {},
     4,
     "^$",
     "^trelmo-cli: the laser refused pulse-width 120 \\(it answered \"E0123456789\": no changes while it "
     "emits\\)\n$"},
    {"WrongEchoOfEmission",
     {"--port", "{port}", "emission", "off"},
     {},
     {"wrong 30 always 7"},
     {},
     5,
     "^$",
     "the laser answered \"7\""},
    // The panel shows the default simmer's range as 0 to the laser's simmer maximum (200 here):
    // a value above it is not sent.
    {"DefaultSimmerAboveSimmerMaximum",
     {"--port", "{port}", "set", "default-simmer", "250"},
     {},
     {},
     {},
     1,
     "^$",
     "^trelmo-cli: cannot set default-simmer to 250: the laser's simmer maximum is 200; nothing was sent\n$"},
    {"DefaultSimmerBelowSimmerHighIsCompared",
     {"--port", "{port}", "set", "default-simmer", "150"},
     {},
     {"wrong 35 always"},
     {},
     5,
     "^$",
     "the laser answered \"151\""},
    {"RefusedWhileEmitting",
     {"--port", "{port}", "set", "prr", "100"},
     {},
     {"set emission 1"},
     {"set emission 0"},
     4,
     "^$",
     "^trelmo-cli: the laser refused prr 100 \\(it answered \"E\"[^\n]*\n$"},
    {"RefusalAsked",
     {"--port", "{port}", "set", "pin9", "on"},
     {},
     {"refuse 52"},
     {},
     4,
     "^$",
     "refused pin9"},
    {"SilentLaser",
     {"--port", "{port}", "--timeout", "150", "status"},
     {},
     {"silent"},
     {"talk"},
     3,
     "^$",
     "^trelmo-cli: no reply to \\$12;\\* from \\S+ within 150 ms\n$"},
    {"SilentDuringAChain",
     {"--port", "{port}", "--timeout", "150", "info"},
     {},
     {"drop 21"},
     {},
     3,
     "^$",
     "no reply to \\$21;\\*"},

    // access levels
    {"ServiceSettingWithoutCode",
     {"--port", "{port}", "set", "fan-low", "50"},
     withCode(nullptr),
     {},
     {},
     1,
     "^$",
     "^trelmo-cli: set fan-low needs the service access code: set TRELMO_ACCESS_CODE[^\n]*\n$"},
    {"ServiceSettingWrongCode",
     {"--port", "{port}", "set", "fan-high", "50"},
     withCode("svc-test-42"),
     {},
     {},
     1,
     "^$",
     "^trelmo-cli: the access code is wrong; set fan-high needs the service access code\n$"},
    {"ServiceSettingCalibrationCode",
     {"--port", "{port}", "set", "serial-number", "X1"},
     withCode(kCalibrationCode),
     {},
     {},
     1,
     "^$",
     "opens only the calibration level; set serial-number needs the service access code"},
    {"ServiceSettingServiceCode",
     {"--port", "{port}", "set", "fan-low", "60"},
     withCode(kServiceCode),
     {},
     {},
     0,
     "^fan-low: 60 \\(confirmed\\)\n$",
     ""},
    {"SerialNumberServiceCode",
     {"--port", "{port}", "set", "serial-number", "TR-2026-0042"},
     withCode(kServiceCode),
     {},
     {},
     0,
     "^serial-number: TR-2026-0042 \\(the laser's answer\\)\n$",
     ""},
    {"CalibrationSettingWithoutCode",
     {"--port", "{port}", "set", "slope", "12"},
     withCode(nullptr),
     {},
     {},
     1,
     "^$",
     "set slope needs the calibration access code"},
    {"CalibrationSettingCalibrationCode",
     {"--port", "{port}", "set", "slope", "12"},
     withCode(kCalibrationCode),
     {},
     {},
     0,
     "^slope: 12 \\(confirmed\\)\n$",
     ""},
    {"CalibrationSettingServiceCode",
     {"--port", "{port}", "set", "intercept", "3"},
     withCode(kServiceCode),
     {},
     {},
     0,
     "^intercept: 3 \\(confirmed\\)\n$",
     ""},
    {"FactoryCodesAreNotTheTestCodes",
     {"--port", "{port}", "set", "slope", "12"},
     {{"TRELMO_ACCESS_CODE=4242"}, {"TRELMO_CALIBRATION_CODE", "TRELMO_SERVICE_CODE"}, {}},
     {},
     {},
     1,
     "^$",
     "the access code is wrong"},

    // usage and input errors: nothing reaches the laser
    {"NoCommand",
     {"--port", "{port}"},
     {},
     {},
     {},
     1,
     "^$",
     "^trelmo-cli: no command given \\(see trelmo-cli --help\\)\n$"},
    {"UnknownCommand", {"stauts"}, {}, {}, {}, 1, "^$", "unknown command 'stauts'"},
    {"UnknownSetting",
     {"set", "colour", "red"},
     {},
     {},
     {},
     1,
     "^$",
     "unknown setting 'colour'; the settings are power, prr,"},
    {"NotANumber",
     {"--port", "{port}", "set", "prr", "12a"},
     {},
     {},
     {},
     1,
     "^$",
     "cannot set prr to '12a': the value is a whole number of at most 12 digits"},
    {"TooManyDigitsForTheEcho",
     {"--port", "{port}", "set", "fan-low", "1000"},
     withCode(kServiceCode),
     {},
     {},
     1,
     "^$",
     "at most 3 digits"},
    {"PowerOutOfRange",
     {"--port", "{port}", "set", "power", "999"},
     {},
     {},
     {},
     1,
     "^$",
     "^trelmo-cli: cannot set power to '999': the value is 0 to 100; nothing was sent\n$"},
    {"PulseWidthOutOfRange",
     {"--port", "{port}", "set", "pulse-width", "0"},
     {},
     {},
     {},
     1,
     "^$",
     "cannot set pulse-width to '0': the value is 1 to 600"},
    {"DefaultPrrOutOfRange",
     {"--port", "{port}", "set", "default-prr", "4001"},
     {},
     {},
     {},
     1,
     "^$",
     "cannot set default-prr to '4001': the value is 1 to 4000"},
    {"DefaultPulseWidthOutOfRange",
     {"--port", "{port}", "set", "default-pulse-width", "501"},
     {},
     {},
     {},
     1,
     "^$",
     "the value is 1 to 500"},
    {"FanHighOutOfRange",
     {"--port", "{port}", "set", "fan-high", "999"},
     withCode(kServiceCode),
     {},
     {},
     1,
     "^$",
     "cannot set fan-high to '999': the value is 0 to 300"},
    {"ControlModeOutOfRange",
     {"--port", "{port}", "set", "control-mode", "16"},
     {},
     {},
     {},
     1,
     "^$",
     "the control mode is 0 to 15"},
    {"SwitchValue",
     {"--port", "{port}", "set", "guide", "maybe"},
     {},
     {},
     {},
     1,
     "^$",
     "the value is on or off"},
    {"FrameMarksInASerialNumber",
     {"--port", "{port}", "set", "serial-number", "A*B"},
     withCode(kServiceCode),
     {},
     {},
     1,
     "^$",
     "cut the frame"},
    {"EmissionOnNeedsConfirm",
     {"--port", "{port}", "emission", "on"},
     {},
     {},
     {},
     1,
     "^$",
     "emission on needs --confirm"},
    {"ConfirmOnlyForEmission",
     {"--port", "{port}", "status", "--confirm"},
     {},
     {},
     {},
     1,
     "^$",
     "--confirm belongs to emission on"},
    {"CodeIsNeverAnArgument",
     {"--access-code", "x", "set", "slope", "1"},
     {},
     {},
     {},
     1,
     "^$",
     "never taken from the command line"},
    {"JsonAndCsv", {"--json", "--csv", "status"}, {}, {}, {}, 1, "^$", "exclude each other"},
    {"CsvOnlyForStatus", {"--csv", "info"}, {}, {}, {}, 1, "^$", "--csv belongs to status and watch"},
    {"BadTimeout", {"--timeout", "0", "status"}, {}, {}, {}, 1, "^$", "--timeout needs milliseconds"},
    {"BadCount", {"watch", "--count", "0"}, {}, {}, {}, 1, "^$", "--count needs"},
    {"UnknownOption", {"--verbose", "status"}, {}, {}, {}, 1, "^$", "unknown option '--verbose'"},
    // A misspelt option may carry a secret: its value is never echoed.
    {"MisspeltOptionValueIsNotEchoed",
     {"--access_code=Secret-42", "status"},
     {},
     {},
     {},
     1,
     "^$",
     "^trelmo-cli: unknown option '--access_code' \\(see trelmo-cli --help\\)\n$"},
    {"MissingPort",
     {"--port", "/dev/trelmo-no-such-port", "status"},
     {},
     {},
     {},
     2,
     "^$",
     "^trelmo-cli: The device /dev/trelmo-no-such-port does not exist\\. Check that the adapter is plugged "
     "in and the port name is right\\.\n$"},
    {"NotASerialPort",
     {"--port", "/dev/null", "status"},
     {},
     {},
     {},
     2,
     "^$",
     "^trelmo-cli: /dev/null is not a serial port\\."},
    {"MissingComPort",
     {"--port", "COM3", "status"},
     {{"TRELMO_COM3=/dev/trelmo-no-such-port"}, {}, {}},
     {},
     {},
     2,
     "^$",
     "^trelmo-cli: COM3: The device /dev/trelmo-no-such-port does not exist\\."},
    {"ComPortMapping",
     {"--port", "com2", "--json", "status"},
     {{"TRELMO_COM2={port}"}, {}, {}},
     {},
     {},
     0,
     kStatusJson,
     ""},
    {"Version", {"--version"}, {}, {}, {}, 0, "^trelmo-cli \\d+\\.\\d+\\.\\d+", ""},
    {"HelpListsEverything",
     {"--help"},
     {},
     {},
     {},
     0,
     "status(.|\n)*info(.|\n)*watch(.|\n)*set NAME VALUE(.|\n)*control-mode(.|\n)*emission on "
     "--confirm(.|\n)*"
     "params save FILE(.|\n)*params load FILE(.|\n)*TRELMO_ACCESS_CODE(.|\n)*0  done(.|\n)*5  not confirmed",
     ""},
};

// Answers that C's atoi reads as 0, to emission off and to a default simmer of 0: "E…" is a
// refusal (exit 4), anything else a mismatch (exit 5, naming the answer). None confirms.
std::vector<CliCase> noNumberAnswerCases()
{
    // One kind of answer that atoi reads as 0.
    struct Answer
    {
        const char* name;
        const char* control; // the simulator's wrong value
        const char* quoted;  // as the message quotes it
        // True means the cli must treat the answer as a refusal (exit 4) rather than a mismatch
        // (exit 5).
        bool refusal;
    };
    // Empty and BlankZero pass the value to the simulator in quotes, so the control line carries
    // an empty or blank-led value. The message quotes the answer the same way.
    const Answer answers[] = {
        {"E01", "E01", R"("E01")", true},
        {"E", "E", R"("E")", true},
        {"X", "X", R"("X")", false},
        {"Empty", R"("")", R"("")", false},
        {"BlankZero", R"(" 0")", R"(" 0")", false},
        {"ZeroX", "0x", R"("0x")", false},
    };
    // One request whose confirmation compares the echo against 0.
    struct Setting
    {
        const char* name;
        std::vector<std::string> args;
        // The command number that the simulator's "wrong" control falsifies.
        int code;
        const char* shown; // as messages name the request
        // Appended inside the parentheses of a refusal. Default-simmer's refusal names the
        // emission rule, while emission off's does not.
        const char* refusalTail;
    };
    // Yields 2 settings × 6 answers = 12 generated rows, and the explicit EmissionOnRefused below
    // makes 13.
    const Setting settings[] = {
        {"EmissionOff", {"--port", "{port}", "emission", "off"}, 30, "emission 0", ""},
        {"DefaultSimmerZero",
         {"--port", "{port}", "set", "default-simmer", "0"},
         35,
         "default-simmer 0",
         ": no changes while it emits"},
    };
    // The CliCase fields are raw char pointers, so the strings they point into must outlive the
    // test run. A static deque gives that: emplace_back on a deque never moves the existing
    // elements, whereas a vector growing would leave earlier c_str pointers dangling.
    static std::deque<std::string> texts; // the cases point into these
    std::vector<CliCase> cases;
    for (const Setting& setting : settings) {
        for (const Answer& answer : answers) {
            // For example, EmissionOff with answer X gives "EmissionOffAnsweredX".
            const std::string& name =
                texts.emplace_back(std::string(setting.name) + "Answered" + answer.name);
            // For EmissionOff with X this gives the pattern "^trelmo-cli: emission 0 not confirmed
            // after 3 resends: the laser answered \"X\"\n$". For DefaultSimmerZero with E01 it
            // gives "^trelmo-cli: the laser refused default-simmer 0 \(it answered \"E01\": no
            // changes while it emits\)\n$".
            const std::string& err = texts.emplace_back(
                answer.refusal
                    ? std::string("^trelmo-cli: the laser refused ") + setting.shown + " \\(it answered " +
                          answer.quoted + setting.refusalTail + "\\)\n$"
                    : std::string("^trelmo-cli: ") + setting.shown +
                          " not confirmed after 3 resends: the laser answered " + answer.quoted + "\n$");
            // Builds, for instance, the control line "wrong 30 always X" with exit 5 and empty
            // standard output. A refusal row gets exit 4 instead.
            cases.push_back({name.c_str(),
                             setting.args,
                             {},
                             {"wrong " + std::to_string(setting.code) + " always " + answer.control},
                             {},
                             answer.refusal ? 4 : 5,
                             "^$",
                             err.c_str()});
        }
    }
    // Emission on refused with "E" is a refusal too, not four frames and "not confirmed".
    cases.push_back({"EmissionOnRefused",
                     {"--port", "{port}", "emission", "on", "--confirm"},
                     {},
                     {"refuse 30"},
                     {},
                     4,
                     "^$",
                     "^trelmo-cli: the laser refused emission 1 \\(it answered \"E\"\\)\n$"});
    return cases;
}

// The fixed table followed by the generated rows. ValuesIn copies this vector when the suite is
// instantiated.
std::vector<CliCase> allCases()
{
    std::vector<CliCase> cases(std::begin(kCases), std::end(kCases));
    // The returned vector is a temporary kept alive for the whole loop, so moving its rows out is
    // allowed.
    for (CliCase& c : noNumberAnswerCases())
        cases.push_back(std::move(c));
    return cases;
}

// Replaces every "{port}" with the simulator's path, for example "--port={port}" becomes "--port="
// plus that path. Text without the marker comes back unchanged.
std::string replacePort(std::string text, const std::string& port)
{
    // Each search starts again from the beginning, and the loop ends once no marker is left.
    for (auto at = text.find("{port}"); at != std::string::npos; at = text.find("{port}"))
        text.replace(at, 6, port);
    return text;
}

// Every row shares one simulator, which is started once per suite instead of once per row.
class CliEndToEnd : public testing::TestWithParam<CliCase>
{
public:
    // Runs before the first row. If the simulator fails to start, path() stays empty and every row
    // fails its first assertion.
    static void SetUpTestSuite() { s_sim = new LaserSimulator; }
    static void TearDownTestSuite()
    {
        // Deleting the simulator ends its process and then removes its control directory, in the
        // field order described above.
        delete s_sim;
        s_sim = nullptr;
    }

protected:
    static LaserSimulator* s_sim;
};

LaserSimulator* CliEndToEnd::s_sim = nullptr;

// Resets the simulator, applies the row's faults, runs the cli with the port filled in, undoes the
// faults and only then checks the results.
TEST_P(CliEndToEnd, Invocation)
{
    const CliCase& c = GetParam();
    ASSERT_FALSE(s_sim->path().empty());
    // Comes before the row's own commands so that leftover faults, such as a "silent" whose "talk"
    // never ran, cannot leak into this row.
    s_sim->control("reset");
    for (const std::string& line : c.before)
        s_sim->control(line);

    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(replacePort(arg, s_sim->path()));
    // Copied so the port can be filled in without changing the shared table. Only set entries get
    // the replacement, because entries to remove are names only.
    CliEnvironment env = c.env;
    for (std::string& entry : env.set)
        entry = replacePort(entry, s_sim->path());
    const CliResult result = runCli(args, env);

    // These commands run right after the cli ends and before any check, so a row's fault is undone
    // whatever the results show.
    for (const std::string& line : c.after)
        s_sim->control(line);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_TRUE(std::regex_search(result.out, std::regex(c.out))) << "standard output:\n" << result.out;
    // An empty pattern would match any text, so "" is checked as exact emptiness instead.
    if (*c.err == '\0')
        EXPECT_EQ(result.err, "");
    else
        EXPECT_TRUE(std::regex_search(result.err, std::regex(c.err))) << "standard error:\n" << result.err;
    // A failure is told in exactly one line.
    if (c.exitCode != 0) {
        // Counting newlines catches a second message line even when the row's pattern matches only
        // part of the output, as with "refused pin9".
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// allCases() runs during static initialisation, which is why the generated strings sit in a static
// deque that lives until the program ends.
INSTANTIATE_TEST_SUITE_P(Table, CliEndToEnd, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<CliCase>& info) {
                             // The row's name becomes the test's name, for example
                             // Table/CliEndToEnd.Invocation/StatusJson.
                             return std::string(info.param.name);
                         });

} // namespace
