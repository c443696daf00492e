/*
 * Runs the laser simulator as a child process and talks to it over two channels: its output lines,
 * read until one starts with the expected prefix, and a control FIFO in a temporary directory,
 * written one command per line. start must run first, since it creates the process that command,
 * log and waitForLine use. Each failure leaves its reason in m_error.
 */
#include "LaserSim.h"

#include "support/WaitFor.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kAckTimeoutMs = 5000;

} // namespace

LaserSim::~LaserSim()
{
    stop();
}

bool LaserSim::start(const QStringList& extraArguments)
{
    // The FIFO path handed to the simulator is the one command opens later.
    std::vector<std::string> arguments = {"--control", m_dir.path("control")};
    for (const QString& argument : extraArguments)
        arguments.push_back(argument.toStdString());
    m_process = std::make_unique<simtest::SimProcess>(arguments);
    QString line;
    // The first output line beginning with "/" is taken as the pseudo-terminal path; earlier lines
    // are dropped.
    if (!waitForLine(QStringLiteral("/"), kStartTimeoutMs, &line)) {
        m_error =
            QStringLiteral("simulator printed no path: ") + QString::fromStdString(m_process->errorOutput());
        return false;
    }
    m_ptyPath = line;
    return true;
}

bool LaserSim::command(const QString& line)
{
    // The simulator holds the FIFO open for reading while it runs; a non-blocking open fails
    // at once instead of hanging when it does not.
    const int fd = ::open(m_dir.path("control").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = QStringLiteral("control channel not open");
        return false;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    // A partial write counts as a failure, as does no acknowledgement.
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    // The acknowledgement is "ok " plus the exact command text; other lines read meanwhile are
    // consumed and lost.
    if (!written || !waitForLine(QStringLiteral("ok ") + line, kAckTimeoutMs)) {
        m_error = QStringLiteral("no acknowledgement of: ") + line;
        return false;
    }
    return true;
}

QString LaserSim::log() const
{
    return m_process ? QString::fromStdString(m_process->errorOutput()) : QString();
}

void LaserSim::stop()
{
    if (m_process)
        m_process->stop(SIGTERM);
}

bool LaserSim::waitForLine(const QString& prefix, int timeoutMs, QString* line)
{
    // The window thread keeps dispatching while it waits: the panel's port delivers its bytes
    // through the event loop.
    bool found = false;
    testing_support::waitFor(
        [&] {
            // Drains every line available now, but stops at the first match so later lines stay
            // queued for the next wait.
            while (!found) {
                const std::optional<std::string> next = m_process->takeLine();
                if (!next)
                    break;
                const QString text = QString::fromStdString(*next).trimmed();
                if (text.startsWith(prefix)) {
                    found = true;
                    if (line)
                        *line = text;
                }
            }
            // Stops waiting once the process has exited, so a dead simulator ends the wait early
            // with false.
            return found || !m_process->running();
        },
        std::chrono::milliseconds(timeoutMs));
    return found;
}
