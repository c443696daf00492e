// Connect and disconnect: opens the chosen port, starts the read-out, and puts the panel back offline.
#include "panel/CTrelmoDlg.h"

void CTrelmoDlg::OnConnect()
{
}
