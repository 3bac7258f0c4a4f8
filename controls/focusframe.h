#pragma once

// The focus frame of the custom controls for the standard controls of a
// window whose colours the user chooses (the alarm window): a dotted frame
// in the colour opposite the face beneath it (labelpaint::PaintFocusRect),
// drawn whenever a control has the focus. The style's own frame is drawn in
// the highlight colour, which vanishes on a window of that colour, and only
// once the keyboard has moved the focus; a default button shows none at all.

class QWidget;

namespace focusframe {

// Gives the controls of the window that take the focus by Tab (those it
// holds at the time of the call) that frame.
void Use(QWidget* window);

} // namespace focusframe
