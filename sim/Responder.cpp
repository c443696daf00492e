#include "Responder.h"

#include "ControlCommands.h"
#include "protocol/Catalogue.h"

#include <algorithm>
#include <cstdio>

namespace sim {
namespace {

// Longer than the longest body of the protocol (84 characters, code 88).
constexpr std::size_t kOverlongPayload = 120;

// The digits plus one, with carry, keeping the width; any other payload gets another first
// character. Either way the value differs from the one the laser took.
std::string wrongPayload(std::string_view payload)
{
    std::string out(payload);
    const bool digits = !out.empty() && out.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        if (out.empty())
            return "X";
        out[0] = out[0] == 'X' ? 'Y' : 'X';
        return out;
    }
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return out;
        }
        *it = '0';
    }
    return out;
}

// Payload of a reply frame "$CC;payload*".
std::string_view payloadOf(std::string_view frame)
{
    return frame.size() >= 5 ? frame.substr(4, frame.size() - 5) : std::string_view{};
}

} // namespace

std::string traceText(std::string_view bytes, std::string_view writeToken, bool maskTokenField)
{
    constexpr std::string_view kMask = "<token>";
    std::string shown(bytes);
    // The token field of every code-66 request, even one with another separator or no comma.
    // Appended, not `"$" + string`: GCC 12 at -O3 reports a false -Wrestrict in that operator.
    static const std::string head =
        std::string("$").append(std::to_string(protocol::codeNumber(protocol::Code::WriteSysParams)));
    for (std::size_t at = maskTokenField ? shown.find(head) : std::string::npos; at != std::string::npos;
         at = shown.find(head, at + 1)) {
        std::size_t begin = at + head.size();
        if (begin < shown.size() && shown[begin] == ';')
            ++begin;
        const std::size_t end = std::min(shown.find_first_of(",*$", begin), shown.size());
        if (end > begin)
            shown.replace(begin, end - begin, kMask);
    }
    // The token anywhere else: in a frame that is no code-66 frame, a reply, a control line.
    if (!writeToken.empty()) {
        for (std::size_t at = shown.find(writeToken); at != std::string::npos;
             at = shown.find(writeToken, at + kMask.size()))
            shown.replace(at, writeToken.size(), kMask);
    }
    std::string text;
    for (const char byte : shown) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text.push_back(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

Responder::Responder(const Clock& clock, std::string writeToken)
    : m_clock(clock), m_writeToken(writeToken), m_model(clock, std::move(writeToken))
{
}

std::string Responder::tracedRequest(std::string_view bytes) const
{
    return traceText(bytes, m_writeToken, true);
}

std::string Responder::tracedReply(std::string_view bytes) const
{
    return traceText(bytes, m_writeToken, false);
}

std::string Responder::control(std::string_view line)
{
    return applyControl(line, m_faults, m_model.state());
}

void Responder::receive(std::string_view bytes, Response& out)
{
    out.receivedAtMs = m_clock.nowMs();
    for (char byte : bytes) {
        auto result = m_assembler.feed(byte);
        switch (result.outcome) {
        case FrameAssembler::Outcome::None:
            break;
        case FrameAssembler::Outcome::Request:
            answer(result.request, result.body, out);
            break;
        case FrameAssembler::Outcome::Malformed:
            out.trace.push_back("<- " + tracedRequest("$" + result.body + "*") + " (malformed, no reply)");
            break;
        case FrameAssembler::Outcome::Overlong:
            out.trace.push_back("<- " + tracedRequest("$" + result.body) + "... (too long, dropped)");
            break;
        }
    }
}

void Responder::answer(const Request& request, const std::string& body, Response& out)
{
    const int code = request.code;
    out.trace.push_back("<- " + tracedRequest("$" + body + "*"));

    if (m_faults.silentForever || m_faults.silentRequests > 0) {
        if (m_faults.silentRequests > 0)
            --m_faults.silentRequests;
        out.trace.push_back("!! silent: request ignored");
        return;
    }
    if (auto hang = Faults::take(m_faults.hangup, code)) {
        out.trace.push_back("!! hang up");
        out.actions.push_back(Action::hangUp(hang->reopenMs));
        return;
    }
    if (!LaserModel::knows(code)) {
        out.trace.push_back("-- unknown code, no reply");
        return;
    }

    std::string reply;
    if (Faults::take(m_faults.refuse, code)) {
        out.trace.push_back("!! refuse " + std::to_string(code));
        reply = LaserModel::frame(code, kRefusal);
    } else if (auto answer = m_model.reply(request)) {
        reply = std::move(*answer);
    } else {
        out.trace.push_back("-- code without an answer in the model, no reply");
        return;
    }
    if (auto wrong = Faults::take(m_faults.wrong, code)) {
        out.trace.push_back("!! wrong echo for " + std::to_string(code));
        reply = LaserModel::frame(code, wrong->value ? *wrong->value : wrongPayload(payloadOf(reply)));
    }
    if (Faults::take(m_faults.drop, code)) {
        out.trace.push_back("!! reply to " + std::to_string(code) + " dropped");
        return;
    }
    if (Faults::take(m_faults.overlong, code)) {
        out.trace.push_back("!! over-long reply");
        reply = LaserModel::frame(code, std::string(kOverlongPayload, '9'));
    }
    if (Faults::take(m_faults.eBody, code)) {
        out.trace.push_back("!! reply body begins with E");
        reply.insert(1, "E");
    }
    if (Faults::take(m_faults.noDollar, code)) {
        out.trace.push_back("!! reply without $");
        reply.erase(0, 1);
    }
    const std::int64_t delay = m_faults.delay.forCode(code);
    const std::size_t firstAction = out.actions.size();
    if (auto burst = Faults::take(m_faults.garbage, code)) {
        out.trace.push_back("!! garbage burst of " + std::to_string(burst->size) + " bytes");
        std::string noise;
        while (noise.size() < static_cast<std::size_t>(burst->size)) {
            // xorshift32: the same burst on every run, so a failing test can be repeated.
            m_noise ^= m_noise << 13;
            m_noise ^= m_noise >> 17;
            m_noise ^= m_noise << 5;
            const char c = static_cast<char>(m_noise & 0xFF);
            if (c != '$' && c != '*')
                noise.push_back(c);
        }
        out.actions.push_back(Action::write(delay, std::move(noise)));
    }
    out.actions.push_back(Action::write(delay, std::move(reply)));

    if (const int gap = m_faults.trickle.forCode(code); gap > 0) {
        // One write per byte, each `gap` later than the one before.
        std::vector<Action> bytes;
        std::int64_t due = delay;
        for (std::size_t i = firstAction; i < out.actions.size(); ++i) {
            const std::string& whole = out.actions[i].bytes;
            for (std::size_t k = 0; k < whole.size(); ++k) {
                bytes.push_back(Action::write(due, std::string(1, whole[k])));
                if (k == 0)
                    bytes.back().traceAs = tracedReply(whole) + " (byte by byte)";
                else if (k + 1 == whole.size())
                    bytes.back().traceAs = tracedReply(whole) + " (last byte)";
                else
                    bytes.back().untraced = true;
                due += gap;
            }
        }
        out.actions.resize(firstAction);
        out.actions.insert(out.actions.end(), bytes.begin(), bytes.end());
    }
    keepRepliesInOrder(out, firstAction);
}

void Responder::keepRepliesInOrder(Response& out, std::size_t firstAction)
{
    // A laser sends one reply at a time, in the order of the requests: a reply that would start
    // while an earlier one is still held back or trickling waits until that one is out, and
    // keeps its own spacing.
    if (firstAction >= out.actions.size())
        return;
    const std::int64_t at = out.receivedAtMs;
    const std::int64_t shift =
        std::max<std::int64_t>(0, m_lineFreeAtMs - (at + out.actions[firstAction].delayMs));
    for (std::size_t i = firstAction; i < out.actions.size(); ++i)
        out.actions[i].delayMs += shift;
    m_lineFreeAtMs = std::max(m_lineFreeAtMs, at + out.actions.back().delayMs);
}

} // namespace sim
