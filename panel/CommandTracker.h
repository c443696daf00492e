// What the panel keeps of the operator commands it has sent, besides the one pending now: how
// often each command's echo has mismatched, which commands were given up after their failure
// box, and the check boxes as the laser last stated them. The command scheme (CommandScheme.h)
// and the binding rows (SetterTable.h) keep it; the window holds one.
#pragma once

#include "protocol/Catalogue.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>

namespace panel {

class CommandTracker
{
public:
    // Mismatched echoes of the command of `code` (its echo is compared): every third one shows
    // the command's failure box.
    [[nodiscard]] int& mismatches(protocol::Code code) { return m_mismatches[index(code)]; }
    [[nodiscard]] int mismatches(protocol::Code code) const { return m_mismatches[index(code)]; }

    // Commands (by the control that sends them) given up after their failure box: their late
    // echoes are only shown until the command is sent anew.
    void giveUp(int commandId) { m_givenUp.insert(commandId); }
    [[nodiscard]] bool isGivenUp(int commandId) const { return m_givenUp.contains(commandId); }
    // The operator sends the command anew (or the laser agreed): its echoes count again.
    void startAfresh(int commandId) { m_givenUp.erase(commandId); }
    // A new connection: no command is given up.
    void startAllAfresh() { m_givenUp.clear(); }

    // A check box (by id) as the laser last stated it: read out, confirmed, or shown before a
    // click the laser has not answered yet.
    void noteLaserCheck(int checkId, int state) { m_laserChecks[checkId] = state; }
    [[nodiscard]] std::optional<int> laserCheck(int checkId) const
    {
        const auto known = m_laserChecks.find(checkId);
        return known == m_laserChecks.end() ? std::nullopt : std::optional<int>(known->second);
    }

private:
    [[nodiscard]] static std::size_t index(protocol::Code code)
    {
        return static_cast<std::size_t>(protocol::codeNumber(code));
    }

    std::array<int, protocol::kCodeLimit> m_mismatches{};
    std::set<int> m_givenUp;
    std::map<int, int> m_laserChecks;
};

} // namespace panel
