// Emission switch and control mode.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::OnLaserSwitch()
{
}

void CTrelmoDlg::OnSaveMode()
{
}

void CTrelmoDlg::OnSelectAll()
{
}

void CTrelmoDlg::OnGuiPower()
{
}

void CTrelmoDlg::OnGuiPrr()
{
}

void CTrelmoDlg::OnGuiPulseWidth()
{
}

void CTrelmoDlg::OnGuiEmission()
{
}

void CTrelmoDlg::ShowControlMode(int /*mode*/)
{
}

void CTrelmoDlg::ConfirmControlMode(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmLaserSwitch(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ResendLaserSwitch()
{
}
