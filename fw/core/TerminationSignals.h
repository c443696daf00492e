// The requests to end the program that come as process signals (SIGTERM from a service
// manager or `kill`, SIGINT from Ctrl+C in a terminal, SIGHUP when the terminal goes away),
// handed to the window thread as a call, so that the program ends as when its window is
// closed instead of being cut off mid-line. Where the platform has no such signals, nothing
// is watched.
#pragma once

#include <QObject>

#include <functional>

namespace fw {

class TerminationSignals final : public QObject
{
public:
    // Until destroyed, each of these signals runs `onSignal` (with the signal number) on the
    // thread that created this object, from its event loop. One object at a time.
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the signals are watched (false where the platform has none, or the set-up failed).
    [[nodiscard]] bool isWatching() const { return m_watching; }

private:
    void takeSignals();

    std::function<void(int)> m_onSignal;
    bool m_watching = false;
};

} // namespace fw
