// Poll, start and watchdog timers of the link.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::OnTimer(int /*nIDEvent*/)
{
}
