/*
 * Uses up the faults set in Faults as requests come in: counted ones count down and are removed,
 * armed ones are disarmed.
 */
#include "Faults.h"

namespace sim {

std::optional<CountedFault> Faults::take(std::map<int, CountedFault>& table, int code)
{
    auto it = table.find(code);
    if (it == table.end())
        return std::nullopt;
    CountedFault fired = it->second;
    // Returns the fault as it was before counting down; a count of 2 fires twice, and then its
    // entry is erased.
    if (it->second.remaining != kAlways && --it->second.remaining <= 0)
        table.erase(it);
    return fired;
}

std::optional<ArmedFault> Faults::take(std::optional<ArmedFault>& fault, int code)
{
    if (!fault || (fault->code && *fault->code != code))
        return std::nullopt;
    auto fired = fault;
    fault.reset();
    return fired;
}

int PerCodeMs::forCode(int code) const
{
    auto it = byCode.find(code);
    return it == byCode.end() ? all : it->second;
}

} // namespace sim
