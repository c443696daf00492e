/*
 * Turns the command line into Options: the bare flags set booleans, path options take a value
 * after "=" or from the next argument, and any other "--name" must match a control command, which
 * is rebuilt as a control line. The first argument that cannot be understood stops parsing and
 * returns an error text with the options gathered so far. helpText composes its list of faults
 * from the same control-command table that parseOptions searches.
 */
#include "Options.h"

#include "ControlCommands.h"

#include <algorithm>

namespace sim {
namespace {

// Maps an option name to the Options string it fills, so another path option is one more row of
// kPathOptions.
struct PathOption
{
    std::string_view name;
    std::string Options::*field;
};

constexpr PathOption kPathOptions[] = {
    {"--device", &Options::device},
    {"--control", &Options::control},
    {"--link", &Options::link},
};

} // namespace

ParsedOptions parseOptions(std::span<const std::string_view> args)
{
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.options.help = true;
            continue;
        }
        if (arg == "--trace") {
            parsed.options.trace = true;
            continue;
        }
        if (arg == "--version") {
            parsed.options.version = true;
            continue;
        }
        // Bare words and single-dash arguments other than "-h" are refused; fields set by earlier
        // arguments stay set in the returned result.
        if (!arg.starts_with("--")) {
            parsed.error = "unexpected argument: " + std::string(arg);
            return parsed;
        }
        // Without "=", eq is npos and substr keeps the whole argument as the name.
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        std::string_view value;
        bool hasValue = eq != std::string_view::npos;
        if (hasValue)
            value = arg.substr(eq + 1);

        auto path = std::ranges::find(kPathOptions, name, &PathOption::name);
        if (path != std::end(kPathOptions)) {
            // The next argument is taken as the path even when it begins with "--": "--link
            // --trace" sets link to "--trace".
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    parsed.error = std::string(name) + " needs a path";
                    return parsed;
                }
                value = args[++i];
            }
            parsed.options.*(path->field) = std::string(value);
            continue;
        }

        // The name is compared without its leading "--", so "--wrong=29,2" looks up "wrong".
        const auto commands = controlCommands();
        auto command = std::ranges::find(commands, name.substr(2), &ControlCommandHelp::name);
        if (command == commands.end()) {
            parsed.error = "unknown option: " + std::string(arg);
            return parsed;
        }
        // A command that takes no argument and has no "=" gets no value, and the next argument is
        // parsed as an option of its own.
        if (!hasValue && command->needsArgument) {
            if (i + 1 >= args.size()) {
                parsed.error = std::string(name) + " needs " + std::string(command->arguments);
                return parsed;
            }
            value = args[++i];
            hasValue = true;
        }
        std::string line(command->name);
        if (hasValue) {
            line += ' ';
            line += value;
            // Commas in the value stand for blanks, so "--wrong=29,2" becomes the line "wrong 29
            // 2"; an empty value after "=" still adds the blank.
            std::ranges::replace(line, ',', ' ');
        }
        // Control lines keep their command-line order, which is the order they are applied in.
        parsed.options.controlLines.push_back(std::move(line));
    }
    return parsed;
}

// Built by appending: GCC 12 at -O3 reports a false -Wrestrict inside `"literal" + std::string`.
std::string helpText(std::string_view program)
{
    std::string text = "Usage: ";
    text += program;
    text += " [options]\n\n";
    text += "Plays a pulsed fiber laser on a serial line. Without --device it opens a pseudo-terminal,\n"
            "prints the path to open on the first line of standard output and serves until SIGINT or\n"
            "SIGTERM. The code-66 write token is TRELMO_WRITE_TOKEN (default QX66).\n\n"
            "Options:\n"
            "  --device PATH    serve a real serial device at 57600 baud 8N1 instead of a pseudo-terminal\n"
            "  --link PATH      keep a symbolic link PATH pointing at the pseudo-terminal (also after a\n"
            "                   hang-up and reopen); an existing file that is not a link is left alone\n"
            "  --control PATH   read control commands, one per line, from the FIFO PATH (created when\n"
            "                   missing); each is acknowledged on standard output with \"ok ...\" or\n"
            "                   \"error: ...\"\n"
            "  --trace          log every frame in each direction, and every fault that fires, on\n"
            "                   standard error with a timestamp\n"
            "  --version        show the version\n"
            "  --help           show this text\n\n"
            "Faults and inputs: every control command is also an option, --NAME or --NAME=ARGS with\n"
            "commas between the arguments (--wrong=29,2 is the command \"wrong 29 2\"):\n";
    // Each command shows its name, its argument text if it has any, and its meaning indented on
    // the following line.
    for (const auto& c : controlCommands()) {
        text += "  ";
        text += c.name;
        if (!c.arguments.empty()) {
            text += ' ';
            text += c.arguments;
        }
        text += "\n      ";
        text += c.meaning;
        text += '\n';
    }
    text += "\nA hang-up that reopens prints the new path as a line of its own on standard output.\n";
    return text;
}

} // namespace sim
