/*
 * Decides per poll tick whether to start a status chain from timestamps that asked() and
 * answered() record. pollTick calls asked() itself when it starts a chain.
 */
#include "protocol/StatusChainGate.h"

#include "protocol/Catalogue.h"
#include "protocol/DispatchTable.h"
#include "protocol/Frames.h"

#include <algorithm>
#include <string_view>

namespace protocol {

namespace {

// The code of a bare query ("$13;*" is 13).
int codeOfQuery(std::string_view query)
{
    // Reads the two digits after "$": "$13;*" gives 1 * 10 + 3 = 13, and a query of two characters
    // or fewer gives -1.
    return query.size() > 2 ? (query[1] - '0') * 10 + (query[2] - '0') : -1;
}

} // namespace

bool answersStatusChain(int code)
{
    if (code == codeOfQuery(kQueryDb25Pins))
        return true;
    // Scans every chain step below kCodeLimit for a status query with this code.
    for (int step = 0; step < kCodeLimit; ++step) {
        const ChainStep next = chainStep(step);
        if (next.chain == Chain::Status && next.action == StepAction::SendQuery && next.query &&
            codeOfQuery(next.query) == code)
            return true;
    }
    return false;
}

StatusChainGate::Tick StatusChainGate::pollTick(std::int64_t nowMs)
{
    if (m_askedAtMs) {
        // With a last wait of 50 ms the limit is max(100, 3 * 50) = 150 ms; before any wait is
        // known it is 100 ms.
        const std::int64_t overdueMs = std::max(kLeastOverdueMs, kOverdueFactor * m_nLastWaitMs);
        if (nowMs - *m_askedAtMs < overdueMs)
            return Tick::WaitForChain;
    }
    asked(nowMs, true);
    return Tick::StartChain;
}

void StatusChainGate::asked(std::int64_t nowMs, bool statusChain)
{
    m_lastAskedAtMs = nowMs;
    if (statusChain)
        m_askedAtMs = nowMs;
}

void StatusChainGate::answered(std::int64_t nowMs, bool statusChain)
{
    if (m_lastAskedAtMs)
        m_nLastWaitMs = std::max<std::int64_t>(nowMs - *m_lastAskedAtMs, 0);
    if (statusChain)
        m_askedAtMs.reset();
}

void StatusChainGate::reset()
{
    m_askedAtMs.reset();
    m_lastAskedAtMs.reset();
    m_nLastWaitMs = 0;
}

} // namespace protocol
