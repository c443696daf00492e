#include "LaserSim.h"

#include "fw/WindowThread.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kAckTimeoutMs = 5000;

} // namespace

LaserSim::LaserSim() = default;

LaserSim::~LaserSim()
{
    stop();
}

bool LaserSim::start(const QStringList& extraArguments)
{
    QStringList arguments = {QStringLiteral("--control"), m_dir.filePath(QStringLiteral("control"))};
    arguments += extraArguments;
    m_process.setProgram(QStringLiteral(TRELMO_SIM_PROGRAM));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("simulator did not start: ") + m_process.errorString();
        return false;
    }
    QString line;
    if (!waitForLine(QStringLiteral("/"), kStartTimeoutMs, &line)) {
        m_error = QStringLiteral("simulator printed no path");
        return false;
    }
    m_ptyPath = line;
    return true;
}

bool LaserSim::command(const QString& line)
{
    // The simulator holds the FIFO open for reading while it runs; a non-blocking open fails
    // at once instead of hanging when it does not.
    const int fd = ::open(m_dir.filePath(QStringLiteral("control")).toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        m_error = QStringLiteral("control channel not open");
        return false;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    if (!written || !waitForLine(QStringLiteral("ok ") + line, kAckTimeoutMs)) {
        m_error = QStringLiteral("no acknowledgement of: ") + line;
        return false;
    }
    return true;
}

void LaserSim::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool LaserSim::waitForLine(const QString& prefix, int timeoutMs, QString* line)
{
    // The window thread keeps dispatching while it waits: the panel's port delivers its bytes
    // through the event loop, and the simulator's output arrives the same way.
    const QDeadlineTimer deadline(timeoutMs);
    bool found = false;
    fw::waitWhileDispatching([&] {
        m_pending += m_process.readAllStandardOutput();
        int end;
        while (!found && (end = m_pending.indexOf('\n')) >= 0) {
            const QString text = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            if (text.startsWith(prefix)) {
                found = true;
                if (line)
                    *line = text;
            }
        }
        return found || deadline.hasExpired() || m_process.state() == QProcess::NotRunning;
    });
    return found;
}
