// Reply receiver: assembles received bytes into frames and dispatches each reply by its code.
#include "panel/CTrelmoDlg.h"

std::intptr_t CTrelmoDlg::OnSerialChar(std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/)
{
    return 0;
}
