// The about box (template 100): icon, program name and version, and an OK button that closes
// it. It has no data exchange and no handlers of its own. Below its two lines it lists the keys
// of the panel's system menu, the path to those commands for a keyboard or a screen reader.
#pragma once

#include "fw/widgets/Dialog.h"

#include <QStringList>

namespace panel {

class CAboutDlg : public fw::Dialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(fw::MessageBoxes& boxes, QWidget* parent = nullptr);

    // Lines "key  entry" shown below the program's name; set before the box is shown.
    void ListKeys(const QStringList& keys) { m_keys = keys; }

protected:
    bool setUpDialog() override;

private:
    void ShowKeys();

    QStringList m_keys;
};

} // namespace panel
