// The about box (template 100): icon, program name and version, and an OK button that closes
// it. It has no members, no data exchange and no handlers of its own.
#pragma once

#include "fw/widgets/Dialog.h"

class CAboutDlg : public fw::Dialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(fw::MessageBoxes& boxes, QWidget* parent = nullptr);

protected:
    bool onInitDialog() override;
};
