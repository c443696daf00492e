#include "panel/CAboutDlg.h"
#include "fw/widgets/Controls.h"
#include "res/Templates.h"
#include "res/resource.h"

#include <QLabel>

#include <algorithm>

namespace panel {

CAboutDlg::CAboutDlg(fw::MessageBoxes& boxes, QWidget* parent)
    : fw::Dialog(res::aboutTemplate(), boxes, parent)
{
}

void CAboutDlg::ShowKeys()
{
    if (m_keys.isEmpty())
        return;
    // Under the lowest line of text, as wide as the box allows; the box grows to hold it.
    int top = 0;
    int left = width();
    for (QLabel* label : findChildren<QLabel*>()) {
        if (fw::widgetIconId(label) != 0)
            continue;
        top = std::max(top, label->geometry().bottom() + 1);
        left = std::min(left, label->x());
    }
    auto* keys = new QLabel(m_keys.join(u'\n'), this);
    keys->setObjectName(QStringLiteral("aboutKeys"));
    keys->setTextFormat(Qt::PlainText);
    const int gap = fontMetrics().height() / 2;
    const QSize size = keys->sizeHint();
    keys->setGeometry(left, top + gap, std::max(size.width(), width() - left - gap), size.height());
    setFixedSize(std::max(width(), left + size.width() + gap),
                 std::max(height(), keys->geometry().bottom() + 1 + gap));
    keys->show();
}

bool CAboutDlg::setUpDialog()
{
    fw::Dialog::setUpDialog();
    // The program's icon is the box's one picture: assistive technology names it after the program.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (fw::widgetIconId(label) == IDR_MAINFRAME)
            label->setAccessibleName(QStringLiteral("Trelmo"));
    }
    ShowKeys();
    return true;
}

} // namespace panel
