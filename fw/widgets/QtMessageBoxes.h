// The production message boxes: a modal QMessageBox with its nested event loop on the window
// thread. A call from another thread is carried to the window thread and waits for the answer.
#pragma once

#include "fw/core/MessageBoxes.h"

namespace fw {

class QtMessageBoxes final : public MessageBoxes
{
public:
    BoxAnswer show(const BoxRequest& request) override;
    std::optional<BoxAnswer> showUnlessStopped(const BoxRequest& request, const StopToken& stop) override;
};

} // namespace fw
