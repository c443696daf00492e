// The panel's side of the fleet window: a system-menu entry that opens it, and the language,
// which it follows. Whoever shows the fleet implements this and is set before the window is
// created; without it the panel offers no such entry.
#pragma once

namespace panel {

class FleetHooks
{
public:
    // The system-menu entry "机群" / "Fleet".
    virtual void showFleet() = 0;
    // The panel switched its language (also once at start).
    virtual void languageChanged(bool english) = 0;

protected:
    ~FleetHooks() = default;
};

} // namespace panel
