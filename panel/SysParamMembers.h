// Which panel member holds each field of the system-parameter block, for the read (reply 88)
// and the write (command 66) alike.
#pragma once

#include "panel/CTrelmoDlg.h"
#include "protocol/SysParamBlock.h"

namespace panel {

inline unsigned& sysParamMember(CTrelmoDlg& dlg, const protocol::SysParamField& field)
{
    switch (field.target) {
    case protocol::SysParamTarget::PreSimmer:
        return dlg.m_nPreSimmer;
    case protocol::SysParamTarget::PreMark:
        return dlg.m_nPreMark;
    case protocol::SysParamTarget::PowMark:
        return dlg.m_nPowMark;
    case protocol::SysParamTarget::PowSimH:
        return dlg.m_nPowSimH;
    case protocol::SysParamTarget::BoardTempH:
        return dlg.m_nBoardTempH;
    case protocol::SysParamTarget::PumpTempH:
        return dlg.m_nPumpTempH;
    case protocol::SysParamTarget::LaserBias:
        return dlg.m_nLaserBias;
    case protocol::SysParamTarget::Cutoff:
        break;
    }
    return dlg.m_nCutoff.at(static_cast<std::size_t>(field.cutoffIndex));
}

} // namespace panel
