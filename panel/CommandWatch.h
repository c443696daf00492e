// Watches an operator command for its reply: when none has come within the slow watchdog period,
// the command counts as unanswered and polling and the watchdog run again, so a lost reply never
// leaves the link unwatched.
#pragma once

#include "fw/core/Clock.h"

namespace panel {

class CTrelmoDlg;

class CommandWatch final : public fw::TimerClient
{
public:
    static constexpr int kReplyTimer = 1;

    explicit CommandWatch(CTrelmoDlg& dlg) : m_dlg(dlg) {}
    ~CommandWatch();
    CommandWatch(const CommandWatch&) = delete;
    CommandWatch& operator=(const CommandWatch&) = delete;

    // A command has just gone out: (re)start the wait for its reply.
    void arm();
    // The command is settled: stop waiting.
    void disarm();

    void timerTicked(int id) override;

private:
    CTrelmoDlg& m_dlg;
};

} // namespace panel
