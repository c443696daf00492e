// The panel's side of the service record (status recording and trend window): what it hands
// out as the link runs, and the two system-menu commands it passes on. The panel knows nothing
// of files or charts; whoever records or plots implements this and is set before the window
// is created.
#pragma once

#include "protocol/StatusSample.h"

namespace panel {

class ServiceRecordHooks
{
public:
    // A connection begins: what is handed out from now on belongs to it.
    virtual void linkStarted() = 0;
    // The connection ended: disconnected, lost, or the panel closed.
    virtual void linkEnded() {}
    // A status chain has completed.
    virtual void statusSampled(const protocol::StatusSample& sample) = 0;
    // The read-out after a connect has completed.
    virtual void laserInfoRead(const protocol::LaserInfo& info) = 0;
    // The panel switched its language.
    virtual void languageChanged(bool english) = 0;

    // The system-menu entries: "Record status..." or "Stop recording", and "Trend".
    [[nodiscard]] virtual bool isRecording() const = 0;
    virtual void toggleRecording() = 0;
    virtual void showTrend() = 0;

protected:
    ~ServiceRecordHooks() = default;
};

} // namespace panel
