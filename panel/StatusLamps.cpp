// Status indicators: DB25 pin lamps, alarm lamps and their counters.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::ShowDb25Pins(int /*value*/)
{
}

void CTrelmoDlg::ShowAlarmFlags(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ParseAlarmCounts(std::string_view /*payload*/)
{
}

void CTrelmoDlg::ClearAlarmCountDisplay()
{
}
