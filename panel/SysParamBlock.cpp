// The 27-field system-parameter block: read from reply 88, written with command 66.
#include "protocol/SysParamBlock.h"
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::ParseSysParamBlock(std::string_view /*body*/) {}

void CTrelmoDlg::SendSysParamFrame(std::string_view block)
{
    // A block that is not 81 digits would shift the laser's fields; it is not sent.
    if (const auto frame = protocol::composeSysParamFrame(protocol::writeToken(), block))
        (void)m_port.QueueSend(frame->c_str());
}
