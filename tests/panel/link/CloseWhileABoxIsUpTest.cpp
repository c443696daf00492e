// Ending the program while the box that a received "E" body opens is up (the box that appears
// while the laser emits): each termination signal closes the panel, and "$30;0*" reaches the
// line every time. Real boxes (offscreen), the real signal path and the real port object on a
// pseudo-terminal; the round is repeated because the order in which the box's loop and the
// panel's loop take the request up varies from run to run.
#include "fw/core/TerminationSignals.h"
#include "fw/testing/VirtualClock.h"
#include "fw/widgets/QtMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"
#include "support/PseudoTerminal.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

using testing_support::waitFor;

constexpr int kRoundsPerSignal = 4;

struct Round
{
    bool signalled = false;
    bool boxLeftOpen = false;
};

// One panel, connected, with the "E" box up when `signal` arrives; returns what the line got.
std::string closeBySignalWhileTheBoxIsUp(int signal, Round& round)
{
    testing_support::PseudoTerminal pty;
    if (!pty.isOpen())
        return {};
    qputenv("TRELMO_COM1", QByteArray::fromStdString(pty.path()));
    fw::VirtualClock clock;
    fw::QtMessageBoxes boxes;
    panel::CTrelmoDlg dlg(clock, boxes);
    const fw::TerminationSignals closeOnSignal([&dlg](int) { dlg.CloseOnRequest(); });

    QTimer watch; // the signal comes once the box is up
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!round.signalled && qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            round.signalled = true;
            ::kill(::getpid(), signal);
        }
    });
    watch.start(1);
    QTimer guard; // a panel that does not close must not hang the test
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        round.boxLeftOpen = true;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dlg)
            modal->close();
        dlg.reject();
    });
    guard.start(10000);
    // The "E" body once the port watches the line: it purges what came before.
    QTimer reply;
    QObject::connect(&reply, &QTimer::timeout, [&] {
        if (dlg.m_port.isMonitorAlive()) {
            reply.stop();
            (void)pty.write("$E1*");
        }
    });
    QTimer::singleShot(0, &dlg, [&] {
        qobject_cast<QAbstractButton*>(dlg.item(IDC_CONNECT))->click();
        reply.start(1);
    });
    dlg.doModal();
    watch.stop();
    guard.stop();

    std::string line;
    (void)waitFor(
        [&] {
            line += pty.takeReceived();
            return line.find("$30;0*") != std::string::npos;
        },
        std::chrono::seconds(2));
    qunsetenv("TRELMO_COM1");
    return line;
}

TEST(CloseWhileABoxIsUp, EveryTerminationSignalWritesEmissionOffEveryTime)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (int n = 1; n <= kRoundsPerSignal; ++n) {
            SCOPED_TRACE(::testing::Message() << "signal " << signal << ", round " << n);
            Round round;
            const std::string line = closeBySignalWhileTheBoxIsUp(signal, round);
            ASSERT_TRUE(round.signalled) << "the box never came up";
            ASSERT_FALSE(round.boxLeftOpen) << "the signal did not close the panel";
            EXPECT_NE(line.find("$30;0*"), std::string::npos) << "the line got only: " << line;
        }
    }
}

} // namespace
