// What assistive technology sees of a dialog of the window layer: the controls the mouse can
// reach (a control hidden by the template, such as a button kept for its id, is left out of the
// tree), and the entries of the window's system menu as the window's own actions. The menu is a
// popup that the accessibility bus does not list; its entries, read from the menu whenever they
// are asked for, stay reachable so, also those appended later.
#pragma once

namespace fw {

// Serves every fw::Dialog of the program; installing it again changes nothing.
void installDialogAccessibility();

} // namespace fw
