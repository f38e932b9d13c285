// Where a window opens the first time it is shown when nothing has placed it: the class
// library's form position. Qt leaves such a window to the window manager, and without one (a
// bare X server, the offscreen platform) it opens at 0,0, over the main window's menu and tool
// bars.
#pragma once

class QWidget;

namespace platform {

enum class FormPosition {
  MainFormCenter, // centred on the program's main window, on the screen while that is hidden
  ScreenCenter,   // centred on the screen
};

// From now on every top-level window of the application that is shown for the first time
// without having been moved opens at its form position, inside the screen's work area. The main
// window itself, dialogs (Qt centres them on their parent), pop-ups and windows opening maximised
// or minimised are left as they are.
// Once per program, with its main window; a later call names a new main window.
void placeWindowsOnFirstShow(QWidget *mainWindow);

// The window's form position; MainFormCenter unless set.
void setFormPosition(QWidget *window, FormPosition position);

} // namespace platform
