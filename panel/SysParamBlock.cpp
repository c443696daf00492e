// The 27-field system-parameter block: read from reply 88, written with command 66.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::ParseSysParamBlock(std::string_view /*body*/)
{
}

void CTrelmoDlg::SendSysParamFrame(std::string_view /*block*/)
{
}
