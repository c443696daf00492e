// The panel's side of publishing to an MQTT broker: one system-menu entry, "发布到…" /
// "Publish to…", whose text also carries the state of publishing (connected, retrying and why,
// messages dropped), so that the state is always in one quiet place and never a box per failure.
// Whoever publishes implements this and is set before the window is created; the status itself
// reaches it through the service record's hand-out (ServiceRecordHooks).
#pragma once

#include <QString>

namespace panel {

class PublishHooks
{
public:
    // The entry's text in the language shown.
    [[nodiscard]] virtual QString publishItemText(bool english) const = 0;
    // The entry was chosen: ask for the broker, or stop publishing.
    virtual void choosePublishing() = 0;

protected:
    ~PublishHooks() = default;
};

} // namespace panel
