#include "Server.h"

#include "ControlChannel.h"
#include "Responder.h"
#include "SerialLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sim {
namespace {

constexpr std::size_t kMaxPendingBytes = 64 * 1024; // replies nobody reads are not kept for ever
constexpr int kNoPanelRetryMs = 100;

int g_signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    const char byte = 's';
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &byte, 1);
}

struct PendingWrite
{
    std::int64_t dueMs;
    std::string bytes;
    std::size_t written = 0;
    bool traced = false;
    std::string traceAs{}; // shown instead of the bytes
};

class Server
{
public:
    explicit Server(const Options& options)
        : m_options(options), m_line(options.device), m_responder(m_clock, writeToken())
    {
    }

    int run();

private:
    static std::string writeToken()
    {
        const char* token = std::getenv("TRELMO_WRITE_TOKEN");
        return token && *token ? token : std::string(kDefaultWriteToken);
    }

    void say(const std::string& line)
    {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    // Stamped `atMs` on the clock that schedules the replies, or now.
    void trace(const std::string& line, std::optional<std::int64_t> atMs = std::nullopt)
    {
        if (!m_options.trace)
            return;
        // The time of day at start moved on by the clock that schedules the replies, so the
        // difference of two stamps is exactly what that clock measured between them.
        const std::int64_t ms = m_wallAtStartMs + (atMs.value_or(m_clock.nowMs()) - m_steadyAtStartMs);
        const time_t seconds = static_cast<time_t>(ms / 1000);
        tm local{};
        ::localtime_r(&seconds, &local);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(ms % 1000));
        std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
    }

    [[nodiscard]] bool openLine();
    void hangUp(int reopenMs);
    void readLine();
    void readControl();
    void schedule(Response& response);
    void writeDue();
    void updateLink();
    void removeLink();
    [[nodiscard]] int pollTimeout() const;

    static std::int64_t wallClockMs()
    {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
    }

    const Options& m_options;
    SteadyClock m_clock;
    const std::int64_t m_wallAtStartMs = wallClockMs();
    const std::int64_t m_steadyAtStartMs = m_clock.nowMs();
    SerialLine m_line;
    Responder m_responder;
    std::unique_ptr<ControlChannel> m_control;
    std::deque<PendingWrite> m_pending;
    std::size_t m_pendingBytes = 0;
    std::int64_t m_reopenAtMs = -1;
    std::int64_t m_lineIdleUntilMs = -1;
    bool m_writeBlocked = false; // the last write found the line full
};

bool Server::openLine()
{
    if (auto error = m_line.open(); !error.empty()) {
        std::fprintf(stderr, "trelmo-laser-sim: %s\n", error.c_str());
        return false;
    }
    updateLink();
    say(m_line.path());
    trace("== serving " + m_line.path());
    return true;
}

void Server::updateLink()
{
    if (m_options.link.empty() || !m_options.device.empty())
        return;
    struct stat st
    {
    };
    if (::lstat(m_options.link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "trelmo-laser-sim: %s exists and is not a link; left alone\n",
                         m_options.link.c_str());
            return;
        }
        ::unlink(m_options.link.c_str());
    }
    if (::symlink(m_line.path().c_str(), m_options.link.c_str()) != 0)
        std::fprintf(stderr, "trelmo-laser-sim: cannot link %s: %s\n", m_options.link.c_str(),
                     std::strerror(errno));
}

void Server::removeLink()
{
    if (m_options.link.empty() || !m_options.device.empty())
        return;
    struct stat st
    {
    };
    if (::lstat(m_options.link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(m_options.link.c_str());
}

void Server::hangUp(int reopenMs)
{
    trace("== hang up " + m_line.path());
    m_line.close();
    // Nothing may open the pseudo-terminal number of a line that is gone: the system hands it to
    // the next program that asks for one.
    removeLink();
    m_pending.clear();
    m_pendingBytes = 0;
    m_writeBlocked = false;
    m_responder.lineDropped();
    m_reopenAtMs = reopenMs >= 0 ? m_clock.nowMs() + reopenMs : -1;
}

void Server::schedule(Response& response)
{
    // Stamped when the bytes came in, the moment the replies' delays count from.
    for (const auto& line : response.trace)
        trace(line, response.receivedAtMs);
    for (auto& action : response.actions) {
        if (action.kind == Action::Kind::HangUp) {
            hangUp(action.reopenMs);
            return;
        }
        if (m_pendingBytes + action.bytes.size() > kMaxPendingBytes) {
            trace("!! nobody reads the line: reply discarded");
            continue;
        }
        // Due on the Responder's own time line, which keeps one reply at a time in order; equal
        // due times keep the order of the answers.
        PendingWrite write{response.receivedAtMs + action.delayMs, std::move(action.bytes)};
        write.traced = action.untraced;
        write.traceAs = std::move(action.traceAs);
        auto it = m_pending.end();
        while (it != m_pending.begin() && std::prev(it)->dueMs > write.dueMs)
            --it;
        m_pendingBytes += write.bytes.size();
        m_pending.insert(it, std::move(write));
    }
}

void Server::readLine()
{
    char buf[4096];
    const ssize_t n = ::read(m_line.fd(), buf, sizeof buf);
    if (n > 0) {
        Response response;
        m_responder.receive(std::string_view(buf, static_cast<std::size_t>(n)), response);
        schedule(response);
        return;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        // No panel on the other end (or a device error): look again a little later.
        m_lineIdleUntilMs = m_clock.nowMs() + kNoPanelRetryMs;
    }
}

void Server::readControl()
{
    std::vector<std::string> errors;
    for (const auto& line : m_control->readLines(errors)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const std::string error = m_responder.control(line);
        trace("== control: " + m_responder.tracedReply(line) + (error.empty() ? "" : " (" + error + ")"));
        say(error.empty() ? "ok " + line : "error: " + error);
        if (auto reopen = std::exchange(m_responder.faults().unplugNow, std::nullopt);
            reopen && m_line.isOpen())
            hangUp(*reopen);
        // The main loop opens the line again at once.
        if (std::exchange(m_responder.faults().plugNow, false) && !m_line.isOpen())
            m_reopenAtMs = m_clock.nowMs();
    }
    for (const auto& error : errors)
        say("error: " + error);
}

void Server::writeDue()
{
    const std::int64_t now = m_clock.nowMs();
    while (m_line.isOpen() && !m_pending.empty() && m_pending.front().dueMs <= now) {
        auto& front = m_pending.front();
        if (!front.traced)
            trace("-> " + (front.traceAs.empty() ? m_responder.tracedReply(front.bytes) : front.traceAs));
        front.traced = true;
        const ssize_t n =
            ::write(m_line.fd(), front.bytes.data() + front.written, front.bytes.size() - front.written);
        m_writeBlocked = n < 0 && (errno == EAGAIN || errno == EINTR);
        if (n < 0) {
            if (m_writeBlocked)
                return; // the line is full: poll waits for POLLOUT
            trace("!! write failed: " + std::string(std::strerror(errno)));
            m_pendingBytes -= front.bytes.size();
            m_pending.pop_front();
            continue;
        }
        front.written += static_cast<std::size_t>(n);
        if (front.written == front.bytes.size()) {
            m_pendingBytes -= front.bytes.size();
            m_pending.pop_front();
        }
    }
}

int Server::pollTimeout() const
{
    const std::int64_t now = m_clock.nowMs();
    std::int64_t timeout = -1;
    auto consider = [&](std::int64_t at) {
        if (at < 0)
            return;
        const std::int64_t wait = std::max<std::int64_t>(0, at - now);
        timeout = timeout < 0 ? wait : std::min(timeout, wait);
    };
    if (!m_pending.empty() && !m_writeBlocked)
        consider(m_pending.front().dueMs);
    consider(m_reopenAtMs);
    consider(m_lineIdleUntilMs);
    return static_cast<int>(timeout);
}

int Server::run()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("trelmo-laser-sim: pipe");
        return 1;
    }
    struct sigaction sa
    {
    };
    sa.sa_handler = onStopSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    for (const auto& line : m_options.controlLines) {
        if (auto error = m_responder.control(line); !error.empty()) {
            std::fprintf(stderr, "trelmo-laser-sim: --%s: %s\n", line.c_str(), error.c_str());
            return 2;
        }
    }
    if (!m_options.control.empty()) {
        m_control = std::make_unique<ControlChannel>(m_options.control);
        if (auto error = m_control->open(); !error.empty()) {
            std::fprintf(stderr, "trelmo-laser-sim: %s\n", error.c_str());
            return 1;
        }
    }
    if (!openLine())
        return 1;
    // Given as options, these act on the line just opened: --unplug pulls it at once.
    if (auto reopen = std::exchange(m_responder.faults().unplugNow, std::nullopt))
        hangUp(*reopen);
    m_responder.faults().plugNow = false;

    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {g_signalPipe[0], POLLIN, 0};
        const int controlIndex = m_control ? static_cast<int>(count) : -1;
        if (m_control)
            fds[count++] = {m_control->fd(), POLLIN, 0};
        const int lineIndex = m_line.isOpen() && m_lineIdleUntilMs < 0 ? static_cast<int>(count) : -1;
        if (lineIndex >= 0) {
            fds[count++] = {m_line.fd(), static_cast<short>(POLLIN | (m_writeBlocked ? POLLOUT : 0)), 0};
        }

        if (::poll(fds, count, pollTimeout()) < 0 && errno != EINTR) {
            std::perror("trelmo-laser-sim: poll");
            return 1;
        }
        if (fds[0].revents & POLLIN)
            break;
        if (controlIndex >= 0 && (fds[controlIndex].revents & POLLIN))
            readControl();
        if (lineIndex >= 0 && m_line.isOpen() && (fds[lineIndex].revents & (POLLIN | POLLHUP | POLLERR)))
            readLine();

        const std::int64_t now = m_clock.nowMs();
        if (m_lineIdleUntilMs >= 0 && now >= m_lineIdleUntilMs)
            m_lineIdleUntilMs = -1;
        if (!m_line.isOpen() && m_reopenAtMs >= 0 && now >= m_reopenAtMs) {
            m_reopenAtMs = -1;
            if (!openLine())
                return 1;
        }
        writeDue();
    }

    trace("== stopped");
    m_line.close();
    removeLink();
    return 0;
}

} // namespace

int runServer(const Options& options)
{
    Server server(options);
    return server.run();
}

} // namespace sim
