// The laser simulator as a child process for end-to-end tests and benchmarks: started on a
// fresh pseudo-terminal, with a control FIFO for fault injection. Every wait is bounded and
// keeps the window thread dispatching, so the panel in the same process goes on working.
#pragma once

#include "sim/SimProcess.h"

#include <QString>
#include <QStringList>

#include <memory>

class LaserSim
{
public:
    LaserSim() = default;
    ~LaserSim();
    LaserSim(const LaserSim&) = delete;
    LaserSim& operator=(const LaserSim&) = delete;

    // Starts the simulator; false (with error()) when it did not print its line's path in time.
    [[nodiscard]] bool start(const QStringList& extraArguments = {});
    // The pseudo-terminal the panel opens.
    [[nodiscard]] QString ptyPath() const { return m_ptyPath; }
    // Sends one control command and waits for its acknowledgement ("ok ..."); false otherwise.
    [[nodiscard]] bool command(const QString& line);
    void stop();
    [[nodiscard]] QString error() const { return m_error; }
    // What the simulator wrote on standard error so far (its trace, when started with --trace).
    [[nodiscard]] QString log() const;

private:
    [[nodiscard]] bool waitForLine(const QString& prefix, int timeoutMs, QString* line = nullptr);

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_process;
    QString m_ptyPath;
    QString m_error;
};
