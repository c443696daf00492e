// A dialog described as data, as a resource script would: the frame (caption, size in dialog
// units, font) and one row per control. fw::buildDialog turns it into Qt widgets. Plain C++, so
// that templates can be checked without a window.
#pragma once

#include <span>

namespace fw {

struct Icon; // fw/widgets/Icon.h

enum class ControlKind
{
    PushButton,
    DefPushButton,
    AutoCheckBox, // a check box that toggles itself when clicked
    GroupBox,     // a titled frame; the controls it holds are its siblings, not its children
    EditText,
    LText, // left-aligned static text
    RText, // right-aligned static text
    Icon,  // a static showing an icon
    ComboBox,
};

// Marks of a control row; unmarked controls are visible and enabled.
enum ControlFlag : unsigned
{
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kPassword = 1u << 2,   // edit: typed characters are masked
    kCentred = 1u << 3,    // text centred
    kIconButton = 1u << 4, // push button showing an icon instead of its caption
    kSorted = 1u << 5,     // combo box keeps its items sorted
};

struct ControlTemplate
{
    int id; // -1 for labels that are never addressed
    ControlKind kind;
    const char* caption; // UTF-8; empty for none
    int icon;            // icon resource id of ICON statics, 0 otherwise
    int x, y, cx, cy;    // dialog units
    unsigned flags = 0;
};

// Items a combo box receives when the window is created.
struct ComboItems
{
    int id;
    std::span<const char* const> items;
};

enum DialogStyle : unsigned
{
    kSystemMenu = 1u << 0,
    kMinimizeBox = 1u << 1,
    kMaximizeBox = 1u << 2,
};

struct DialogTemplate
{
    int id;
    const char* caption;
    int cx, cy;           // dialog units
    const char* fontFace; // UTF-8
    int pointSize;
    unsigned style;
    std::span<const ControlTemplate> controls;
    std::span<const ComboItems> comboItems = {};
    // Where the pictures of icon rows come from; loadIcon (picture files) when none is given.
    Icon (*loadPicture)(int id) = nullptr;
};

} // namespace fw
