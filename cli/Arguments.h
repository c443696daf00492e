// trelmo-cli's command line: the options that hold for every command (port, output format,
// reply timeout), the command with its operands, and the options of single commands.
#pragma once

#include "cli/Outcome.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Format
{
    Text,
    Json,
    Csv
};

enum class Command
{
    None,
    Status,
    Info,
    Watch,
    Set,
    Emission,
    ParamsSave,
    ParamsLoad
};

inline constexpr int kDefaultTimeoutMs = 1000;
inline constexpr double kDefaultIntervalS = 0.5;

struct Invocation
{
    bool help = false;
    bool version = false;
    std::string port = "COM1"; // COMn or a device path
    Format format = Format::Text;
    int timeoutMs = kDefaultTimeoutMs; // per request
    bool timeoutGiven = false;         // --timeout was on the command line
    Command command = Command::None;
    std::vector<std::string> operands;    // set: NAME VALUE; emission: on|off; params: FILE
    double intervalS = kDefaultIntervalS; // watch
    std::optional<long> count;            // watch: stop after this many chains
    bool confirm = false;                 // emission on
    std::string publishUrl;               // watch: the broker to publish to (mqtt:// or mqtts://)
    std::string topicPrefix = "trelmo/";  // watch --publish: where the laser's topics begin
    std::string haDiscoveryPrefix;        // watch --publish: Home Assistant's discovery prefix, or none
    bool haDiscoveryRemove = false;       // watch --publish: remove the laser's Home Assistant entities
};

// Parses the arguments after the program's name. Options may stand anywhere; "--" ends them.
// A failed parse says what is wrong (exit 1).
[[nodiscard]] Outcome parseArguments(std::span<const std::string_view> args, Invocation& invocation);

// The names "set" takes, comma-separated.
[[nodiscard]] std::string settingNames();

// The --help text: usage, commands, options, settings and exit codes.
[[nodiscard]] std::string helpText();

} // namespace cli
