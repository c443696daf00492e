// Arbitrary bytes into the panel's receiver, as the port delivers them (one WM_SERIAL_CHAR per
// byte): every completed body runs its consumer on real widgets (offscreen), and the chain
// queries go to the port object (closed here, so the send tap sees them and nothing is written).
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/Receiver.h"
#include "serial/SerialMessages.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The panel whose receiver starts afresh for each input, as a new window's does: inputs are
// independent runs.
class FuzzPanel : public panel::CTrelmoDlg
{
public:
    using CTrelmoDlg::CTrelmoDlg;
    void startReceiverAfresh() { m_receiver = protocol::ReceiverState{}; }
};

struct Harness
{
    Harness()
    {
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "trelmo_fuzz_panel_receiver";
            static char* argv[] = {name, nullptr};
            app = std::make_unique<QApplication>(argc, argv);
        }
        dlg = std::make_unique<FuzzPanel>(clock, boxes);
        dlg->create();
    }

    std::unique_ptr<QApplication> app;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<FuzzPanel> dlg;
};

// Lives until the process ends: the widgets must not be destroyed after the application object
// that the test runner owns.
Harness& harness()
{
    static Harness* instance = new Harness;
    return *instance;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Harness& h = harness();
    h.dlg->startReceiverAfresh();
    h.boxes.clear();
    h.dlg->m_bUserCommand = 0;
    const std::size_t boxesBefore = h.boxes.count();
    std::size_t frames = 0;
    for (std::size_t i = 0; i < size; ++i) {
        h.dlg->onMessage(serial::WM_SERIAL_CHAR, data[i], h.dlg->m_nPort);
        const protocol::ReceiverState& state = h.dlg->receiver();
        require(state.nRecvPos >= 0 && state.nRecvPos <= static_cast<int>(protocol::kRecvSize));
        require(!state.bFrameDone);
        frames += data[i] == '$';
    }
    // At most one "E" box per "$" (and one for a body that began without its "$").
    require(h.boxes.count() - boxesBefore <= frames + 1);
    return 0;
}
