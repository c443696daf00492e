#include "panel/CAboutDlg.h"
#include "fw/widgets/Controls.h"
#include "res/Templates.h"
#include "res/resource.h"

#include <QLabel>

CAboutDlg::CAboutDlg(fw::MessageBoxes& boxes, QWidget* parent)
    : fw::Dialog(res::aboutTemplate(), boxes, parent)
{
}

bool CAboutDlg::onInitDialog()
{
    fw::Dialog::onInitDialog();
    // The program's icon is the box's one picture: assistive technology names it after the program.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (fw::widgetIconId(label) == IDR_MAINFRAME)
            label->setAccessibleName(QStringLiteral("Trelmo"));
    }
    return true;
}
