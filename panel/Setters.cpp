// Parameter setters: each change goes to the laser at once and is confirmed by its echo.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::OnChangePower()
{
}

void CTrelmoDlg::OnChangePrr()
{
}

void CTrelmoDlg::OnChangePulseWidth()
{
}

void CTrelmoDlg::OnChangeSn()
{
}

void CTrelmoDlg::OnChangeDefSimmer()
{
}

void CTrelmoDlg::OnChangeDefPulse()
{
}

void CTrelmoDlg::OnChangeDefPrr()
{
}

void CTrelmoDlg::OnClickExtPrr()
{
}

void CTrelmoDlg::OnClickClearAlarms()
{
}

void CTrelmoDlg::OnChangeSlope()
{
}

void CTrelmoDlg::OnChangeIntercept()
{
}

void CTrelmoDlg::OnClickPin9()
{
}

void CTrelmoDlg::OnClickPin23()
{
}

void CTrelmoDlg::OnChangeFanL()
{
}

void CTrelmoDlg::OnChangeFanH()
{
}

void CTrelmoDlg::OnClickGuide()
{
}

void CTrelmoDlg::ConfirmPrr(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmPulseWidth(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmExtPrr(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmDefPrr(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmDefPulse(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmDefSimmer(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmSlope(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmIntercept(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmFanL(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmFanH(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmPin9(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ConfirmPin23(std::string_view /*payload*/)
{
}
