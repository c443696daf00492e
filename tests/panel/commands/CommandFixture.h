// A panel on real widgets (offscreen) with an open link as the commands see it: virtual time,
// scripted boxes, and every frame handed to the port recorded.
#pragma once

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "panel/SetterTable.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommandFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->create();
        dlg->m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        QApplication::processEvents();
        goOnline();
    }
    void TearDown() override { dlg.reset(); }

    // The link as after a connect and the first poll tick: port open, fast polling.
    void goOnline()
    {
        dlg->m_bPortOpen = 1;
        dlg->m_bConnected = 1;
        clock.setTimer(dlg.get(), protocol::TIMER_POLL, protocol::kFastPollMs);
        clock.setTimer(dlg.get(), protocol::TIMER_WATCHDOG, protocol::kFastWatchdogMs);
    }
    void goOffline()
    {
        dlg->m_bPortOpen = 0;
        dlg->m_bConnected = 0;
        clock.killTimer(dlg.get(), protocol::TIMER_POLL);
        clock.killTimer(dlg.get(), protocol::TIMER_WATCHDOG);
    }

    // Runs a confirmation as the receiver does: the consumer, then the pending flag cleared.
    template <class Confirm> void answer(Confirm confirm, std::string_view payload)
    {
        (dlg.get()->*confirm)(payload);
        dlg->m_bUserCommand = 0;
    }
    // The echo of a bound setting, taken by its binding row as the reply router hands it over.
    void answer(protocol::Code code, std::string_view payload)
    {
        const panel::SetterBinding* binding = panel::confirmedBy(protocol::codeNumber(code));
        ASSERT_NE(binding, nullptr) << "no compared echo for code " << protocol::codeNumber(code);
        panel::runConfirmation(*dlg, *binding, payload);
        dlg->m_bUserCommand = 0;
    }

    [[nodiscard]] std::optional<int> pollPeriod() const
    {
        return clock.period(dlg.get(), protocol::TIMER_POLL);
    }
    [[nodiscard]] std::optional<int> watchdogPeriod() const
    {
        return clock.period(dlg.get(), protocol::TIMER_WATCHDOG);
    }
    [[nodiscard]] bool slowPolling() const
    {
        return pollPeriod() == protocol::kSlowPollMs && watchdogPeriod() == protocol::kSlowWatchdogMs;
    }
    [[nodiscard]] bool pollingStopped() const { return !pollPeriod() && !watchdogPeriod(); }

    [[nodiscard]] QString operatePrompt() const { return dlg->itemText(IDC_OPERATE_PROMPT); }
    [[nodiscard]] QString feedbackPrompt() const { return dlg->itemText(IDC_FEEDBACK_PROMPT); }
    [[nodiscard]] std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& request : boxes.requests())
            texts.push_back(request.text);
        return texts;
    }
    // The panel's count of mismatched echoes of `code`.
    int& mismatches(protocol::Code code) { return dlg->m_commands.mismatches(code); }
    void setEnglish(bool english) { dlg->m_bEnglish = english ? 1 : 0; }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::vector<std::string> sent;
};
