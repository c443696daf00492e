// The panel on real widgets (offscreen) with the real port object on a pseudo-terminal that
// the test holds, virtual time and scripted boxes. Replies are handed to the receiver as the
// port delivers them (one WM_SERIAL_CHAR per byte); what the panel hands to QueueSend is
// recorded by the port's send tap.
#pragma once

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "serial/SerialMessages.h"
#include "support/PseudoTerminal.h"

#include <QAbstractButton>
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        qputenv("TRELMO_COM1", QByteArray::fromStdString(pty.path()));
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) {
            sent.emplace_back(frame);
            ++framesQueued;
        });
        dlg->create();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        dlg.reset();
        qunsetenv("TRELMO_COM1");
    }

    void click(int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dlg->item(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    void connect()
    {
        click(IDC_CONNECT);
        ASSERT_EQ(dlg->m_bPortOpen, 1) << "the pseudo-terminal did not open";
    }

    // Connects and lets the start timer fire: polling with the fast periods.
    void connectAndPoll()
    {
        connect();
        clock.advance(protocol::kStartDelayMs);
        sent.clear();
    }

    // Bytes as the port delivers them, from the port the panel opened.
    void feed(std::string_view bytes, std::intptr_t port = 0)
    {
        for (char c : bytes)
            dlg->onMessage(serial::WM_SERIAL_CHAR, static_cast<unsigned char>(c), port ? port : dlg->m_nPort);
    }
    void reply(const std::string& body) { feed("$" + body + "*"); }

    [[nodiscard]] std::string lastSent() const { return sent.empty() ? std::string() : sent.back(); }
    [[nodiscard]] QString text(int id) const { return dlg->itemText(id); }
    [[nodiscard]] int iconOf(int id) const { return dlg->itemIconId(id); }
    [[nodiscard]] bool running(int timer) const { return clock.isRunning(dlg.get(), timer); }
    [[nodiscard]] std::optional<int> period(int timer) const { return clock.period(dlg.get(), timer); }
    [[nodiscard]] protocol::LinkState linkState() const
    {
        return protocol::linkState(dlg->m_bPortOpen != 0, running(protocol::TIMER_START),
                                   running(protocol::TIMER_POLL), running(protocol::TIMER_WATCHDOG),
                                   dlg->m_bUserCommand != 0);
    }

    testing_support::PseudoTerminal pty;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::vector<std::string> sent;
    std::size_t framesQueued = 0; // every frame handed to the port, never cleared
};
