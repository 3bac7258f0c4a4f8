#pragma once

// Dialog frames without minimise and maximise buttons. The dialogs ask Qt
// for a title bar alone (Qt::CustomizeWindowHint | Qt::WindowTitleHint),
// which Qt hands on as Motif hints; window managers draw the frame from
// those, but openbox draws both buttons on every window whatever they say,
// and leaves them off only the window types of tool bars and menus. Where
// openbox manages the windows, such a dialog therefore names the tool bar
// type first (its own type after it): openbox then frames it with its title
// and close box alone and offers neither to minimise nor to maximise it.

class QWidget;

namespace dialogframe {

// Keeps the frame of a dialog or tool window without minimise and maximise
// buttons each time it is shown; call before it is first shown.
void WithoutBorderIcons(QWidget* window);

} // namespace dialogframe
