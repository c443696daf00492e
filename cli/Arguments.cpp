/*
 * Parses trelmo-cli's arguments in one pass. Options are handled where they stand and write
 * straight into the Invocation; other words are collected as the command and its operands. After
 * the --help/--version shortcut and the --json/--csv check, checkCommand looks the first word up
 * in kCommands, checks the operand count and checks that each option suits the command. Every
 * failure is a usage Outcome with Exit::Usage and a pointer to --help.
 */
#include "cli/Arguments.h"

#include "cli/MessageText.h"
#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/mqtt/HaDiscovery.h"
#include "fleet/mqtt/Topics.h"
#include "protocol/Conversions.h"
#include "protocol/Setters.h"

#include <charconv>

namespace cli {
namespace {

// Upper bound of --timeout; the same constant is printed in its error message.
constexpr int kMaxTimeoutMs = 60'000;
// Upper bound of --interval: 86400 seconds are 24 hours.
constexpr double kMaxIntervalS = 86'400.0;

// One row of the command table. operands is the exact number of words that must follow the command
// word, and usage is quoted in the error when that count or an operand is wrong.
struct CommandWord
{
    std::string_view word;
    Command command;
    std::size_t operands;
    std::string_view usage;
};

// "params" is entered once, as ParamsSave with two operands: save or load, then FILE. checkCommand
// turns it into ParamsLoad when needed and drops that word.
constexpr CommandWord kCommands[] = {
    {"status", Command::Status, 0, "status"},
    {"info", Command::Info, 0, "info"},
    {"watch", Command::Watch, 0,
     "watch [--interval S] [--count N] [--publish URL [--topic-prefix P] [--ha-discovery[=PREFIX]] "
     "[--ha-discovery-remove]]"},
    {"set", Command::Set, 2, "set NAME VALUE"},
    {"emission", Command::Emission, 1, "emission on --confirm | emission off"},
    {"params", Command::ParamsSave, 2, "params save FILE | params load FILE"},
};

// Every parse error goes through here, so each one ends with the same hint to --help and exits
// with Exit::Usage.
Outcome usage(std::string text)
{
    return fail(Exit::Usage, std::move(text) + " (see trelmo-cli --help)");
}

// Accepts only when from_chars consumes the whole text. "12x" fails because ptr stops at 'x', and
// an out-of-range value fails through result_out_of_range. A leading '+' or space is rejected,
// while "-5" parses and is left to the caller's range check.
template <typename Number> bool parseNumber(std::string_view text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Decimal parsing goes to protocol::parseDecimal, not from_chars; seconds is left unchanged when
// the text does not parse.
bool parseSeconds(std::string_view text, double& seconds)
{
    const std::optional<double> parsed = protocol::parseDecimal(text);
    if (parsed)
        seconds = *parsed;
    return parsed.has_value();
}

// The option's value: "--name=value" or the next argument.
bool takeValue(std::span<const std::string_view> args, std::size_t& i, std::string_view arg,
               std::string_view& value)
{
    // "--timeout=500" yields "500"; "--port=" yields an empty value and still returns true, so the
    // caller must reject an empty value itself.
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        return true;
    }
    // The option is the last argument, so it has no value.
    if (i + 1 >= args.size())
        return false;
    // Advances i so the main loop skips the consumed value. The next argument is taken even when
    // it starts with '-': "--port --json" makes "--json" the port.
    value = args[++i];
    return true;
}

// Runs only after all options are read, so an option may stand before or after the command it
// belongs to. The operand count is checked before any operands[0] is read.
Outcome checkCommand(Invocation& inv, const std::vector<std::string>& words, bool intervalGiven,
                     bool prefixGiven)
{
    if (words.empty())
        return usage("no command given");
    const CommandWord* found = nullptr;
    // A linear scan of the table by the first word.
    for (const CommandWord& c : kCommands)
        if (c.word == words.front())
            found = &c;
    if (!found)
        return usage("unknown command '" + escapeControls(words.front()) + "'");
    inv.command = found->command;
    // Every word after the command word is an operand; the count must match exactly, so "set
    // power" with one operand fails.
    inv.operands.assign(words.begin() + 1, words.end());
    if (inv.operands.size() != found->operands)
        return usage("usage: trelmo-cli " + std::string(found->usage));

    // "params save F" and "params load F" share one row; any other first operand is a usage error.
    if (inv.command == Command::ParamsSave) {
        if (inv.operands[0] == "load")
            inv.command = Command::ParamsLoad;
        else if (inv.operands[0] != "save")
            return usage("usage: trelmo-cli " + std::string(found->usage));
        // From here on the operands of ParamsSave and ParamsLoad hold only FILE.
        inv.operands.erase(inv.operands.begin());
    }
    // The name must be a known setter; the error lists every valid name through settingNames.
    if (inv.command == Command::Set && !protocol::setterByName(inv.operands[0]))
        return usage("unknown setting '" + escapeControls(inv.operands[0]) + "'; the settings are " +
                     settingNames());
    if (inv.command == Command::Emission) {
        const std::string& state = inv.operands[0];
        if (state != "on" && state != "off")
            return usage("usage: trelmo-cli " + std::string(found->usage));
        // "emission off" needs no confirmation, but "on" does.
        if (state == "on" && !inv.confirm)
            return usage("emission on needs --confirm: a laser switched on from a script is a hazard, so "
                         "switching it on must be a decision");
    }
    // --confirm is accepted with emission on or off and refused with every other command.
    if (inv.confirm && inv.command != Command::Emission)
        return usage("--confirm belongs to emission on");
    // intervalGiven is tracked separately because intervalS always holds a value (its default),
    // while count is set only by --count.
    if ((intervalGiven || inv.count) && inv.command != Command::Watch)
        return usage("--interval and --count belong to watch");
    if ((!inv.publishUrl.empty() || prefixGiven) && inv.command != Command::Watch)
        return usage("--publish and --topic-prefix belong to watch");
    // prefixGiven is needed because topicPrefix defaults to "trelmo/", so its value cannot show
    // whether the option was given.
    if (prefixGiven && inv.publishUrl.empty())
        return usage("--topic-prefix belongs to --publish");
    if ((!inv.haDiscoveryPrefix.empty() || inv.haDiscoveryRemove) && inv.publishUrl.empty())
        return usage("--ha-discovery and --ha-discovery-remove belong to --publish");
    // --ha-discovery-remove without --ha-discovery=PREFIX works on the default discovery prefix.
    if (inv.haDiscoveryRemove && inv.haDiscoveryPrefix.empty())
        inv.haDiscoveryPrefix = fleet::kDefaultHaDiscoveryPrefix;
    if (inv.format == Format::Csv && inv.command != Command::Status && inv.command != Command::Watch)
        return usage("--csv belongs to status and watch");
    return done();
}

} // namespace

// Setter names in namedSetters order, joined with ", ". It is used by the error for an unknown
// "set" name.
std::string settingNames()
{
    std::string names;
    for (const protocol::SetterRow& row : protocol::namedSetters())
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

// Later options overwrite earlier ones: "--port COM1 --port COM2" ends with COM2. json and csv are
// kept in locals so that giving both can be refused after the loop.
Outcome parseArguments(std::span<const std::string_view> args, Invocation& inv)
{
    std::vector<std::string> words;
    bool json = false;
    bool csv = false;
    bool intervalGiven = false;
    bool prefixGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A word is anything after "--", a lone "-" (such as FILE in "params save -" meaning
        // standard output) or an argument not starting with '-'.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            words.emplace_back(arg);
            continue;
        }
        // The part before '=' selects value options, so "--port=COM2" matches "--port". Flags are
        // compared on the whole argument, so "--json=x" ends as an unknown option shown as
        // "--json".
        const std::string_view name = arg.substr(0, arg.find('='));
        std::string_view value;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            inv.help = true;
        } else if (arg == "--version") {
            inv.version = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--confirm") {
            inv.confirm = true;
        } else if (name == "--port") {
            // An empty value, as from "--port=", is refused here.
            if (!takeValue(args, i, arg, value) || value.empty())
                return usage("--port needs a port: COM1 to COM4 or a device path");
            inv.port = std::string(value);
        } else if (name == "--timeout") {
            // On a failed parse timeoutMs may keep its default, but the run ends with the usage
            // error anyway.
            if (!takeValue(args, i, arg, value) || !parseNumber(value, inv.timeoutMs) || inv.timeoutMs < 1 ||
                inv.timeoutMs > kMaxTimeoutMs)
                return usage("--timeout needs milliseconds from 1 to " + std::to_string(kMaxTimeoutMs));
            inv.timeoutGiven = true;
        } else if (name == "--interval") {
            // 0 is allowed, so watch can run with no pause between chains.
            if (!takeValue(args, i, arg, value) || !parseSeconds(value, inv.intervalS) || inv.intervalS < 0 ||
                inv.intervalS > kMaxIntervalS)
                return usage("--interval needs seconds from 0 to 86400, such as 0.5");
            intervalGiven = true;
        } else if (name == "--count") {
            // Parsed as long and then stored; 0 and negative counts are refused.
            long count = 0;
            if (!takeValue(args, i, arg, value) || !parseNumber(value, count) || count < 1)
                return usage("--count needs a whole number of chains, 1 or more");
            inv.count = count;
        } else if (name == "--publish") {
            std::string error;
            if (!takeValue(args, i, arg, value))
                return usage("--publish needs a broker: mqtt://host[:port] or mqtts://host[:port]");
            // parseBrokerUrl fills error with its reason, which is passed on after "--publish: ".
            if (!fleet::parseBrokerUrl(value, error))
                return usage("--publish: " + error);
            inv.publishUrl = std::string(value);
        } else if (name == "--topic-prefix") {
            std::optional<std::string> prefix;
            // normalisedTopicPrefix returns nothing for an invalid prefix, which fails the same
            // check as a missing value.
            if (!takeValue(args, i, arg, value) || !(prefix = fleet::normalisedTopicPrefix(value)))
                return usage("--topic-prefix needs a topic prefix without + or #, such as plant1/trelmo/");
            inv.topicPrefix = *prefix;
            prefixGiven = true;
        } else if (name == "--ha-discovery") {
            // The prefix only after '=': a word after the option is the command or an operand.
            std::optional<std::string> prefix = fleet::normalisedTopicPrefix(
                arg.size() > name.size() ? arg.substr(name.size() + 1) : fleet::kDefaultHaDiscoveryPrefix);
            // Unlike --topic-prefix, an empty prefix is refused here. A bare "--ha-discovery" uses
            // kDefaultHaDiscoveryPrefix.
            if (!prefix || prefix->empty())
                return usage(
                    "--ha-discovery takes Home Assistant's discovery prefix after '=', without + or #, "
                    "such as --ha-discovery=homeassistant/");
            inv.haDiscoveryPrefix = *prefix;
        } else if (arg == "--ha-discovery-remove") {
            inv.haDiscoveryRemove = true;
        } else if (name == "--access-code" || name == "--code" || name == "--password") {
            // Matched on the name, so "--code=1234" is refused without its value being stored or
            // echoed.
            return usage("the access code is never taken from the command line, where other users can read "
                         "it: set TRELMO_ACCESS_CODE, or type it when asked on a terminal");
        } else {
            // Only the name: a misspelt option may carry a secret as its value ("--acces-code=…").
            return usage("unknown option '" + escapeControls(name) + "'");
        }
    }
    // Help and version skip every later check, so "trelmo-cli --help" needs no command. An option
    // error earlier in the loop still fails the run.
    if (inv.help || inv.version)
        return done();
    // Both formats set is refused; neither set means Text.
    if (json && csv)
        return usage("--json and --csv exclude each other");
    inv.format = json ? Format::Json : csv ? Format::Csv : Format::Text;
    // Output format must be decided first because checkCommand checks --csv against the command.
    return checkCommand(inv, words, intervalGiven, prefixGiven);
}

} // namespace cli
