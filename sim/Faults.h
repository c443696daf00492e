// The faults the simulator has been asked to inject. Per-code faults count down and switch
// themselves off; one-shot faults are armed for the next request (of one code, or of any).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace sim {

// A count of kAlways never runs out.
inline constexpr int kAlways = -1;

struct CountedFault
{
    int remaining = 0;
    std::optional<std::string> value; // wrong echo: the payload to send instead
};

// Armed for the next request whose code matches (any code when `code` is empty).
struct ArmedFault
{
    std::optional<int> code;
    int size = 0;      // garbage: bytes in the burst
    int reopenMs = -1; // hangup: reopen the line after this long; -1 stays down
};

// A time in milliseconds for every code, or another one for some codes.
struct PerCodeMs
{
    int all = 0;
    std::map<int, int> byCode;
    [[nodiscard]] int forCode(int code) const;
};

class Faults
{
public:
    bool silentForever = false;
    int silentRequests = 0;
    PerCodeMs delay;   // before a reply goes out
    PerCodeMs trickle; // between the bytes of a reply, as on a slow line
    std::map<int, CountedFault> drop;
    std::map<int, CountedFault> wrong;
    std::map<int, CountedFault> refuse;
    std::optional<ArmedFault> garbage;
    std::optional<ArmedFault> overlong;
    std::optional<ArmedFault> eBody;
    std::optional<ArmedFault> noDollar;
    std::optional<ArmedFault> hangup;
    // Hang up at once (the line's owner carries it out); holds the reopen delay, -1 stays down.
    std::optional<int> unplugNow;
    // Open a hung-up line again at once (the line's owner carries it out; an open line stays).
    bool plugNow = false;

    // Uses up one firing of the fault of `code` in `table`, if one is set; returns it.
    static std::optional<CountedFault> take(std::map<int, CountedFault>& table, int code);
    // Disarms and returns `fault` when it is armed for `code`.
    static std::optional<ArmedFault> take(std::optional<ArmedFault>& fault, int code);
};

} // namespace sim
