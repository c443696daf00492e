// The 27-field system-parameter block: read from reply 88 into the panel's members, written
// with command 66 behind the write token.
#include "panel/CTrelmoDlg.h"
#include "protocol/SysParamBlock.h"

namespace {

unsigned& memberOf(CTrelmoDlg& d, const protocol::SysParamField& field)
{
    using T = protocol::SysParamTarget;
    switch (field.target) {
    case T::PreSimmer:
        return d.m_nPreSimmer;
    case T::PreMark:
        return d.m_nPreMark;
    case T::PowMark:
        return d.m_nPowMark;
    case T::PowSimH:
        return d.m_nPowSimH;
    case T::BoardTempH:
        return d.m_nBoardTempH;
    case T::PumpTempH:
        return d.m_nPumpTempH;
    case T::LaserBias:
        return d.m_nLaserBias;
    case T::Cutoff:
        break;
    }
    return d.m_nCutoff[static_cast<std::size_t>(field.cutoffIndex)];
}

} // namespace

void CTrelmoDlg::ParseSysParamBlock(std::string_view body)
{
    // The boxes show the new values when the read-out ends and the panel is refreshed.
    const protocol::SysParamValues values = protocol::parseSysParamBody(body);
    for (std::size_t k = 0; k < values.size(); ++k)
        memberOf(*this, protocol::kSysParamFields[k]) = static_cast<unsigned>(values[k]);
}

void CTrelmoDlg::SendSysParamFrame(std::string_view block)
{
    // A block that is not 81 digits would shift the laser's fields; it is not sent.
    if (const auto frame = protocol::composeSysParamFrame(protocol::writeToken(), block))
        (void)m_port.QueueSend(frame->c_str());
}
