// The real panel program, started offscreen and connected at start: to a line the test holds
// (once the panel has written its first frame, its window is up) or to a device of the test's
// choosing, such as the simulator's. What it loaded is read from its memory map.
#pragma once

#include "support/PseudoTerminal.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace testing_support {

class PanelProcess
{
public:
    PanelProcess() = default;
    PanelProcess(const PanelProcess&) = delete;
    PanelProcess& operator=(const PanelProcess&) = delete;
    ~PanelProcess()
    {
        m_program.terminate();
        m_program.waitForFinished(10000);
    }

    // Starts `program` and waits for its first frame; false (with the reason in `why`) when it
    // did not start or never connected.
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments, QString& why)
    {
        if (!m_pty.isOpen()) {
            why = QStringLiteral("no pseudo-terminal for the panel");
            return false;
        }
        if (!startOn(QString::fromStdString(m_pty.path()), program, arguments, why))
            return false;
        if (!m_pty.waitForReceived(1, std::chrono::seconds(30))) {
            why = QStringLiteral("the panel never connected");
            return false;
        }
        return true;
    }

    // Starts `program` connecting to `device`; false (with the reason in `why`) when it did not
    // start.
    [[nodiscard]] bool startOn(const QString& device, const QString& program, const QStringList& arguments,
                               QString& why)
    {
        if (!m_settings.isValid()) {
            why = QStringLiteral("no settings folder for the panel");
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRELMO_COM1"), device);
        env.insert(QStringLiteral("TRELMO_CONNECT_AT_START"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_settings.path());
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(program, arguments);
        if (!m_program.waitForStarted(10000)) {
            why = QStringLiteral("the panel did not start: ") + m_program.errorString();
            return false;
        }
        return true;
    }

    // Whether a file whose path contains `name` is mapped into the panel's memory.
    [[nodiscard]] bool mapped(const char* name) const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_program.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
    }

private:
    PseudoTerminal m_pty;
    QTemporaryDir m_settings;
    QProcess m_program;
};

} // namespace testing_support
