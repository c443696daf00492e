/*
 * Turns process signals into calls on the creating thread's event loop on Unix. The constructor
 * makes a socket pair and installs one handler for the three signals that writes each signal's
 * number as a byte into one end; a QSocketNotifier on the other end calls takeSignals, which reads
 * every queued byte and hands each to the callback. The sockets are file-scope globals shared by
 * all instances; on other platforms every member does nothing and isWatching stays false.
 */
#include "fw/core/TerminationSignals.h"

#include <utility>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace fw {

#ifdef Q_OS_UNIX
namespace {

// The signals the constructor installs handlers for and the destructor resets to default.
constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe inside a signal: it writes the signal's number into a
// socket whose other end the window thread's event loop watches.
int g_signalSocket[2] = {-1, -1};

extern "C" void writeSignalNumber(int signal)
{
    // errno is saved and restored because write may change it, and the handler interrupts code
    // that may read errno afterwards.
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // The result is ignored: the socket is nonblocking, so a full buffer drops the byte rather
    // than blocking inside the handler.
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &number, 1);
    errno = savedErrno;
}

} // namespace
#endif

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
#ifdef Q_OS_UNIX
    // An already open socket (another live instance) or a failing socketpair leaves m_watching
    // false and installs no handlers.
    if (g_signalSocket[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSocket) != 0)
        return;
    ::fcntl(g_signalSocket[0], F_SETFL, ::fcntl(g_signalSocket[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_signalSocket[1], F_SETFL, ::fcntl(g_signalSocket[1], F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::takeSignals);
    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    m_watching = true;
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    // Only an instance that installed the handlers undoes them; handlers go back to default before
    // the sockets close.
    if (!m_watching)
        return;
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    for (int& end : g_signalSocket) {
        ::close(end);
        // -1 marks the sockets closed, so a later instance can set them up again.
        end = -1;
    }
#endif
}

void TerminationSignals::takeSignals()
{
#ifdef Q_OS_UNIX
    unsigned char number = 0;
    // Several signals can arrive before the notifier fires, so all waiting bytes are read in one
    // go.
    while (::read(g_signalSocket[1], &number, 1) == 1) {
        if (m_onSignal)
            m_onSignal(number);
    }
#endif
}

} // namespace fw
