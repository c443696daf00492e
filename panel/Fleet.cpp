// The panel's part of the fleet window: its system-menu entry, and the language handed on.
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

namespace panel {

void CTrelmoDlg::AppendFleetItem()
{
    if (!m_pFleet || !systemMenu())
        return;
    appendSystemMenuItem(ID_FLEET_ITEM, Text(res::Str::FleetItem));
}

void CTrelmoDlg::ShowFleetInLanguage()
{
    if (!m_pFleet)
        return;
    setSystemMenuItemText(ID_FLEET_ITEM, Text(res::Str::FleetItem));
    m_pFleet->languageChanged(m_bEnglish != 0);
}

} // namespace panel
