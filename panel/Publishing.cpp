// The panel's part of publishing: the system-menu entry and its text, which the publisher asks
// to refresh whenever its state changes.
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

namespace panel {

void CTrelmoDlg::AppendPublishItem()
{
    if (!m_pPublishing || !systemMenu())
        return;
    appendSystemMenuItem(ID_PUBLISH_ITEM, QString());
    RefreshPublishItem();
}

void CTrelmoDlg::RefreshPublishItem()
{
    if (m_pPublishing && systemMenu())
        setSystemMenuItemText(ID_PUBLISH_ITEM, m_pPublishing->publishItemText(m_bEnglish != 0));
}

void CTrelmoDlg::OnPublishCommand()
{
    if (!m_pPublishing)
        return;
    m_pPublishing->choosePublishing();
    RefreshPublishItem();
}

} // namespace panel
