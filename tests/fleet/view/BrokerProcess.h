// A real mosquitto broker for a test: a free localhost port, a configuration file written by
// the test into a folder of its own, and the broker process, killed at the end.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace testing_support {

class BrokerProcess
{
public:
    // `extraConfig`: further lines of the configuration (a password file, say).
    explicit BrokerProcess(QString extraConfig = {}) : m_extraConfig(std::move(extraConfig))
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_port = probe.serverPort();
    }
    ~BrokerProcess() { stop(); }

    // Starts the broker and waits until it takes connections; false with error() otherwise.
    bool start()
    {
        const QString config = m_dir.filePath(QStringLiteral("mosquitto.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write %1").arg(config));
        file.write(QStringLiteral("listener %1 127.0.0.1\n"
                                  "persistence false\n"
                                  "log_dest none\n")
                       .arg(m_port)
                       .toUtf8());
        file.write(m_extraConfig.isEmpty() ? "allow_anonymous true\n" : m_extraConfig.toUtf8());
        file.close();
        // Not the test's own output: a broker left behind by a crashed test must not keep the
        // test runner waiting for the end of that output.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config});
        if (!m_process.waitForStarted(5000))
            return fail(QStringLiteral("mosquitto does not start: %1").arg(m_process.errorString()));
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 10000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return fail(QStringLiteral("mosquitto ended at start"));
            QThread::msleep(20);
        }
        return fail(QStringLiteral("mosquitto takes no connections on port %1").arg(m_port));
    }

    // Ends the broker as a crash would: no goodbye to its clients.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void stop() { kill(); }

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    bool fail(QString why)
    {
        m_error = std::move(why);
        return false;
    }

    QString m_extraConfig;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace testing_support
