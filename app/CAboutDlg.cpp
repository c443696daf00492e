/*
 * The about dialog: a fw::Dialog built from its resource template.
 */
#include "app/CAboutDlg.h"
#include "res/Templates.h"

CAboutDlg::CAboutDlg(fw::MessageBoxes& boxes, QWidget* parent)
    : fw::Dialog(res::aboutTemplate(), boxes, parent)
{
}
