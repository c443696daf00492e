// The 27-field system-parameter block: read from reply 88 into the panel's members, written
// with command 66 behind the write token.
#include "config/Settings.h"
#include "panel/CTrelmoDlg.h"
#include "panel/SysParamMembers.h"
#include "protocol/SysParamBlock.h"

namespace panel {

void CTrelmoDlg::ParseSysParamBlock(std::string_view body)
{
    // The boxes show the new values when the read-out ends and the panel is refreshed.
    const protocol::SysParamValues values = protocol::parseSysParamBody(body);
    for (std::size_t k = 0; k < values.size(); ++k)
        sysParamMember(*this, protocol::kSysParamFields[k]) = static_cast<unsigned>(values[k]);
}

void CTrelmoDlg::SendSysParamFrame(std::string_view block)
{
    // A block that is not 81 digits would shift the laser's fields; it is not sent.
    if (const auto frame = protocol::composeSysParamFrame(config::writeToken(), block))
        (void)m_port.QueueSend(frame->c_str());
}

} // namespace panel
