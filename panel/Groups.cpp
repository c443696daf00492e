// The six named groups of controls that are enabled or disabled together, as tables.
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace panel {

namespace {

// DisableAllControls turns off exactly these; the power edit and the GUI-control boxes are
// included, the connect button is not.
constexpr int kAllControls[] = {
    IDC_POWER,
    IDC_PULSE_WIDTH,
    IDC_PRR,
    IDC_LASER_SWITCH,
    IDC_DEF_SIMMER,
    IDC_DEF_PULSE,
    IDC_DEF_PRR,
    IDC_EXT_PRR,
    IDC_SELECT_ALL,
    IDC_GUI_POWER,
    IDC_GUI_PULSE_WIDTH,
    IDC_GUI_PRR,
    IDC_GUI_EMISSION,
    IDC_SAVE_MODE,
    IDC_ACCESS_CODE,
    IDC_FORMULA_Y,
    IDC_FORMULA_EQUALS,
    IDC_FORMULA_X,
    IDC_FORMULA_PLUS,
    IDC_SLOPE,
    IDC_INTERCEPT,
    IDC_UPDATE_PARAMS,
    IDC_SN_LABEL,
    IDC_ACCESS_CODE_LABEL,
    IDC_FRAME_SYSTEM,
    IDC_FRAME_FORMULA,
    IDC_CLEAR_ALARMS,
    IDC_SN,
    IDC_PIN9,
    IDC_PIN23,
};
// Each group's count is checked at compile time, so adding or dropping an id without updating its
// count fails to build.
static_assert(std::size(kAllControls) == 30);

// Locked while emission is on.
constexpr int kEmissionGroup[] = {
    IDC_PULSE_WIDTH,  IDC_PRR,        IDC_DEF_SIMMER, IDC_DEF_PULSE,       IDC_DEF_PRR,
    IDC_EXT_PRR,      IDC_SELECT_ALL, IDC_GUI_POWER,  IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR,
    IDC_GUI_EMISSION, IDC_PIN9,       IDC_PIN23,
};
static_assert(std::size(kEmissionGroup) == 13);

// Locked while the laser reports its PA line set.
constexpr int kPaGroup[] = {
    IDC_DEF_SIMMER,      IDC_DEF_PULSE, IDC_DEF_PRR,      IDC_EXT_PRR, IDC_SELECT_ALL, IDC_GUI_POWER,
    IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR,   IDC_GUI_EMISSION, IDC_PIN9,    IDC_PIN23,
};
static_assert(std::size(kPaGroup) == 11);

// The PA group plus the save-mode button and the access-code edit.
constexpr int kAfterInit[] = {
    IDC_DEF_SIMMER,      IDC_DEF_PULSE, IDC_DEF_PRR,      IDC_EXT_PRR,   IDC_SELECT_ALL,  IDC_GUI_POWER,
    IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR,   IDC_GUI_EMISSION, IDC_SAVE_MODE, IDC_ACCESS_CODE, IDC_PIN9,
    IDC_PIN23,
};
static_assert(std::size(kAfterInit) == 13);

} // namespace

void CTrelmoDlg::DisableAllControls()
{
    for (int id : kAllControls)
        enableItem(id, false);
}

void CTrelmoDlg::DisableForEmission()
{
    for (int id : kEmissionGroup)
        enableItem(id, false);
}

// Enables the whole group whatever the GUI-control boxes show, so a set-point edit whose box is
// clear is enabled too.
void CTrelmoDlg::EnableAfterEmission()
{
    for (int id : kEmissionGroup)
        enableItem(id, true);
}

// True only while m_bLaserOn is set and the id is in the emission group; IDC_POWER, for one, is
// never reported locked.
bool CTrelmoDlg::IsLockedByEmission(int id) const
{
    return m_bLaserOn != 0 &&
           std::find(std::begin(kEmissionGroup), std::end(kEmissionGroup), id) != std::end(kEmissionGroup);
}

void CTrelmoDlg::DisablePaGroup()
{
    for (int id : kPaGroup)
        enableItem(id, false);
}

void CTrelmoDlg::EnablePaGroup()
{
    for (int id : kPaGroup)
        enableItem(id, true);
}

void CTrelmoDlg::EnableAfterInit()
{
    for (int id : kAfterInit)
        enableItem(id, true);
    // A code typed during an earlier connection takes effect again at once.
    OnEnChangeAccessCode();
}

} // namespace panel
