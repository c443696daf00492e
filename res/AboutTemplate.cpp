// Dialog template 100: the about box.
#include "res/Pictures.h"
#include "res/Templates.h"
#include "res/resource.h"

namespace res {

namespace {

using fw::ControlKind;

// The controls in listed order, and the only button is IDOK, marked as the default button.
constexpr fw::ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::Icon, "", IDR_MAINFRAME, 11, 17, 20, 20},
    {IDC_STATIC, ControlKind::LText, "Trelmo 1.0 版", 0, 40, 10, 119, 8},
    {IDC_STATIC, ControlKind::LText, "脉冲光纤激光器控制面板", 0, 40, 25, 119, 8},
    {IDOK, ControlKind::DefPushButton, "确定", 0, 178, 7, 50, 14},
};

// The picture loader is handed over so that the icon control can be resolved, and the empty braces
// leave that member at its default.
constexpr fw::DialogTemplate kAbout{IDD_ABOUTBOX,    "关于 Trelmo", 235, 55,          "宋体", 9,
                                    fw::kSystemMenu, kControls,     {},  &loadPicture};

} // namespace

// Returns a reference to a constant with static storage, valid for the whole run of the program.
const fw::DialogTemplate& aboutTemplate()
{
    return kAbout;
}

} // namespace res
