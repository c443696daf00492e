// What assistive technology does to a button is a click. Qt's own accessibility action
// "Toggle" flips a check box without a click (its click handler never runs), and "Press"
// clicks only after an animation; here both are one real click, as the mouse gives, refused
// by a disabled button as a click is.
#pragma once

namespace fw {

// Serves the check boxes, radio buttons and push buttons (without a menu) of every window of
// the program; installing it again changes nothing.
void installButtonAccessibility();

} // namespace fw
