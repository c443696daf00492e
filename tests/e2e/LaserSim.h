// The laser simulator as a child process for end-to-end tests and benchmarks: started on a
// fresh pseudo-terminal, with a control FIFO for fault injection. Every wait is bounded and
// keeps the window thread dispatching, so the panel in the same process goes on working.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class LaserSim
{
public:
    LaserSim();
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

private:
    [[nodiscard]] bool waitForLine(const QString& prefix, int timeoutMs, QString* line = nullptr);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_ptyPath;
    QString m_error;
    QByteArray m_pending;
};
