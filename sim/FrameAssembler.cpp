/*
 * Builds request frames one byte at a time: $ opens or restarts a frame, dropping any partial
 * body, * closes it, and bytes outside a frame are ignored.
 */
#include "FrameAssembler.h"

namespace sim {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

FrameAssembler::Result FrameAssembler::feed(char byte)
{
    Result result;
    if (byte == '$') {
        m_body.clear();
        m_open = true;
        m_overflow = false;
        return result;
    }
    if (!m_open)
        return result; // noise between frames
    if (byte != '*') {
        // Bytes past kMaxRequestBody are dropped, but the frame still runs to its * and is then
        // reported as Overlong.
        if (m_body.size() < kMaxRequestBody)
            m_body.push_back(byte);
        else
            m_overflow = true;
        return result;
    }

    m_open = false;
    result.body = std::move(m_body);
    m_body.clear();
    if (m_overflow) {
        result.outcome = Outcome::Overlong;
        return result;
    }
    // The code is two digits; the separator's position is fixed, its character is not examined.
    if (result.body.size() < 2 || !isDigit(result.body[0]) || !isDigit(result.body[1])) {
        result.outcome = Outcome::Malformed;
        return result;
    }
    result.outcome = Outcome::Request;
    result.request.code = (result.body[0] - '0') * 10 + (result.body[1] - '0');
    // The payload starts after the separator: $12,5* gives code 12 and payload 5, while $12* and
    // $12x* give an empty payload.
    result.request.payload = result.body.size() > 3 ? result.body.substr(3) : std::string();
    return result;
}

} // namespace sim
