/*
 * Splits one control line into words, checks each command's arguments against fixed ranges, and
 * writes the result straight into the Faults and LaserState it is given. A refused command changes
 * nothing and returns its usage line from the help table, or a specific text. An accepted command
 * returns an empty string. Counted faults go into per-code maps, one-shot faults replace whatever
 * was armed, and delays are stored per code or for all codes.
 */
#include "ControlCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace sim {
namespace {

// The help table is also the source of usage texts: usage() looks a name up here, and a name
// missing from it gets "unknown command" as its usage. applyControl never reads needsArgument.
constexpr ControlCommandHelp kCommands[] = {
    {"silent", "[N]", "ignore every request from now on, or only the next N", false},
    {"talk", "", "answer again after silent", false},
    {"drop", "CODE [N|always]",
     "lose the reply to the next N requests of CODE (default 1); the setting is taken", true},
    {"wrong", "CODE [N|always [VALUE]]",
     "echo a wrong value for CODE N times (default 1): VALUE (in double quotes it may be empty or hold "
     "blanks), or the right digits plus one",
     true},
    {"refuse", "CODE [N|always]", "answer \"E\" to CODE N times (default 1) without taking the setting",
     true},
    {"delay", "MS [CODE]", "hold every reply (or CODE's) back MS milliseconds; 0 ends the delay", true},
    {"trickle", "MS [CODE]",
     "send replies (or CODE's) one byte every MS milliseconds, so a reply is seen half-received; 0 ends it",
     true},
    {"garbage", "[BYTES]",
     "send a burst of BYTES (default 32) bytes, none of them $ or *, before the next reply", false},
    {"overlong", "[CODE]", "answer the next request (of CODE) with a frame longer than any of the protocol",
     false},
    {"ebody", "[CODE]", "answer the next request (of CODE) with a frame whose body begins with E", false},
    {"nodollar", "[CODE]", "send the next reply (to CODE) without its $", false},
    {"hangup", "[REOPEN_MS]",
     "hang up the line at the next request (close it); reopen after REOPEN_MS and print the new path", false},
    {"unplug", "[REOPEN_MS]", "hang up the line at once, as a pulled adapter; reopen after REOPEN_MS", false},
    {"plug", "", "open a line that was hung up or unplugged again now, and print its new path", false},
    {"set", "db25 N | mo 0|1 | pa 0|1 | alarm 1-6 0|1 | emission 0|1 | power N",
     "set an input of the laser: DB25 D7-D0, MO, PA, an alarm, external emission or power", true},
    {"reset", "", "end every fault; a line that was hung up or unplugged is opened again", false},
};

// Upper bounds of the arguments: delay and the reopen time of hangup and unplug up to ten minutes,
// trickle up to ten seconds per byte, garbage up to 4096 bytes.
constexpr int kMaxDelayMs = 600'000;
constexpr int kMaxTrickleMs = 10'000;
constexpr int kMaxBurst = 4096;
constexpr int kDefaultBurst = 32;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Words between blanks; a word in double quotes may hold blanks or be empty ("", " 0").
std::vector<std::string_view> split(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // A quoted word runs to the next double quote, or to the end of the line when none
        // follows: wrong 12 3 "" gives the words wrong, 12, 3 and an empty one. A quote inside an
        // unquoted word stays part of that word.
        if (i < line.size() && line[i] == '"') {
            const std::size_t start = ++i;
            i = std::min(line.find('"', start), line.size());
            words.push_back(line.substr(start, i - start));
            // Steps over the closing quote, if there was one.
            i += i < line.size() ? 1 : 0;
            continue;
        }
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<int> number(std::string_view word, int min, int max)
{
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be the number: "12x" is refused because from_chars stops at the x, and
    // "+5" because it accepts no plus sign. A value outside [min, max] is refused as well.
    if (ec != std::errc{} || end != word.data() + word.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> code(std::string_view word)
{
    // Codes are the two decimal digits a request frame carries, so 0 to 99.
    return number(word, 0, 99);
}

std::optional<int> count(std::string_view word)
{
    // always maps to kAlways (-1), which take() never counts down; a written count must be at
    // least 1.
    if (word == "always")
        return kAlways;
    return number(word, 1, 1'000'000);
}

std::string usage(std::string_view name)
{
    for (const auto& c : kCommands) {
        if (c.name == name)
            return "usage: " + std::string(c.name) + " " + std::string(c.arguments);
    }
    return "unknown command";
}

std::string setCounted(std::map<int, CountedFault>& table, std::span<const std::string_view> args,
                       std::string_view name, bool takesValue)
{
    // Accepts CODE, an optional count and, for wrong only, a value: drop 12 stores {1, none} under
    // 12, and wrong 12 always 5 stores {kAlways, "5"}.
    if (args.empty() || args.size() > (takesValue ? 3U : 2U))
        return usage(name);
    auto c = code(args[0]);
    auto n = args.size() > 1 ? count(args[1]) : std::optional<int>(1);
    if (!c || !n)
        return usage(name);
    CountedFault fault{*n, std::nullopt};
    if (args.size() > 2) {
        // $ opens a frame and * closes it, so a wrong value may hold neither.
        if (args[2].find_first_of("$*") != std::string_view::npos)
            return "a wrong value may not hold $ or *";
        fault.value = std::string(args[2]);
    }
    // Replaces any fault already set for the code, count included, rather than adding to it.
    table[*c] = fault;
    return {};
}

std::string arm(std::optional<ArmedFault>& fault, std::span<const std::string_view> args,
                std::string_view name)
{
    // With no argument the fault is armed for the next request of any code; a single argument must
    // be a valid code.
    if (args.size() > 1)
        return usage(name);
    ArmedFault armed;
    if (!args.empty()) {
        auto c = code(args[0]);
        if (!c)
            return usage(name);
        armed.code = *c;
    }
    // Replaces any fault of the same kind that is still armed.
    fault = armed;
    return {};
}

std::string setInput(std::span<const std::string_view> args, LaserState& laser)
{
    auto flag = [](std::string_view w) { return number(w, 0, 1); };
    // db25 takes 0-255 and power takes 0-100, and every other two-word input is a 0/1 flag. Any
    // other shape of arguments ends in the usage line of set.
    if (args.size() == 2) {
        if (args[0] == "db25") {
            if (auto v = number(args[1], 0, 255)) {
                laser.db25Inputs = *v;
                return {};
            }
        } else if (args[0] == "power") {
            if (auto v = number(args[1], 0, 100)) {
                laser.externalPowerPct = *v;
                return {};
            }
        } else if (auto v = flag(args[1])) {
            if (args[0] == "mo") {
                laser.mo = *v != 0;
                return {};
            }
            if (args[0] == "pa") {
                laser.pa = *v != 0;
                return {};
            }
            if (args[0] == "emission") {
                laser.externalEmission = *v != 0;
                return {};
            }
        }
    } else if (args.size() == 3 && args[0] == "alarm") {
        // Alarm numbers count from 1 and are stored at index N-1: alarm 1 1 sets alarms[0].
        auto index = number(args[1], 1, kAlarmCount);
        auto v = flag(args[2]);
        if (index && v) {
            laser.alarms[*index - 1] = *v != 0;
            return {};
        }
    }
    return usage("set");
}

} // namespace

std::span<const ControlCommandHelp> controlCommands()
{
    return kCommands;
}

std::string applyControl(std::string_view line, Faults& faults, LaserState& laser)
{
    const auto words = split(line);
    // A line that is empty or holds only blanks is no command and is accepted without effect.
    if (words.empty())
        return {};
    const std::string_view name = words[0];
    const std::span<const std::string_view> args(words.data() + 1, words.size() - 1);

    if (name == "silent") {
        if (args.empty()) {
            faults.silentForever = true;
            return {};
        }
        // silent alone means forever; silent N counts N requests and leaves silentForever as it
        // was.
        auto n = args.size() == 1 ? number(args[0], 1, 1'000'000) : std::nullopt;
        if (!n)
            return usage(name);
        faults.silentRequests = *n;
        return {};
    }
    if (name == "talk" || name == "reset" || name == "plug") {
        if (!args.empty())
            return usage(name);
        // reset restores every default, silence and delays included, and then, like plug, asks for
        // the line to be opened again.
        if (name == "reset")
            faults = Faults{};
        // talk ends both forms of silence, and the assignment below also clears a plugNow that is
        // still pending.
        if (name == "talk") {
            faults.silentForever = false;
            faults.silentRequests = 0;
        }
        // Plugging the line back in is all the line's owner can do about a line that is down.
        faults.plugNow = name != "talk";
        return {};
    }
    if (name == "drop")
        return setCounted(faults.drop, args, name, false);
    if (name == "wrong")
        return setCounted(faults.wrong, args, name, true);
    if (name == "refuse")
        return setCounted(faults.refuse, args, name, false);
    if (name == "delay" || name == "trickle") {
        const int max = name == "delay" ? kMaxDelayMs : kMaxTrickleMs;
        // Takes MS and an optional code: delay 500 12 sets 500 ms for code 12 only, and delay 500
        // sets it for every code. delay 0 changes only the common value; per-code entries, which
        // forCode prefers, stay.
        auto ms = !args.empty() && args.size() <= 2 ? number(args[0], 0, max) : std::nullopt;
        auto c = args.size() == 2 ? code(args[1]) : std::nullopt;
        if (!ms || (args.size() == 2 && !c))
            return usage(name);
        PerCodeMs& times = name == "delay" ? faults.delay : faults.trickle;
        if (c)
            times.byCode[*c] = *ms;
        else
            times.all = *ms;
        return {};
    }
    if (name == "garbage") {
        // Without an argument the burst is 32 bytes; either way it is armed for the next request
        // of any code.
        auto size = args.empty() ? std::optional<int>(kDefaultBurst)
                                 : (args.size() == 1 ? number(args[0], 1, kMaxBurst) : std::nullopt);
        if (!size)
            return usage(name);
        faults.garbage = ArmedFault{std::nullopt, *size, -1};
        return {};
    }
    if (name == "overlong")
        return arm(faults.overlong, args, name);
    if (name == "ebody")
        return arm(faults.eBody, args, name);
    if (name == "nodollar")
        return arm(faults.noDollar, args, name);
    if (name == "hangup") {
        // Without an argument the reopen time is -1, and the line stays down.
        auto reopen = args.empty() ? std::optional<int>(-1)
                                   : (args.size() == 1 ? number(args[0], 0, kMaxDelayMs) : std::nullopt);
        if (!reopen)
            return usage(name);
        faults.hangup = ArmedFault{std::nullopt, 0, *reopen};
        return {};
    }
    if (name == "unplug") {
        auto reopen = args.empty() ? std::optional<int>(-1)
                                   : (args.size() == 1 ? number(args[0], 0, kMaxDelayMs) : std::nullopt);
        if (!reopen)
            return usage(name);
        faults.unplugNow = *reopen;
        return {};
    }
    if (name == "set")
        return setInput(args, laser);
    // Names are matched exactly, case included; any name not handled above ends here.
    return "unknown command: " + std::string(name);
}

} // namespace sim
