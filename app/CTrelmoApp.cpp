#include "app/CTrelmoApp.h"
#include "panel/CTrelmoDlg.h"

CTrelmoApp theApp;

bool CTrelmoApp::InitInstance()
{
    {
        CTrelmoDlg dlg;
        dlg.doModal(); // the end code is not examined
    }                  // destroying the panel closes its serial line; nothing is sent to the laser at exit
    return false;
}
