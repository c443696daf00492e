// Service area: the access code and the write of the system parameters.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::OnEnChangeAccessCode()
{
}

void CTrelmoDlg::OnBnClickedUpdateParams()
{
}

void CTrelmoDlg::ConfirmSysParams(std::string_view /*payload*/)
{
}
