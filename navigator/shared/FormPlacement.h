// Where a window stands: its placement kept in the settings file, in a section named after the
// window, so that it opens again where the surveyor left it.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

// Writes WindowState, Left, Top, Width and Height of the window to the settings section named
// after the window (its objectName). A window not shown in this run keeps what is stored.
void SaveFormPlacement(QWidget *window);
// A stored width or height that was not taken: its key, the stored number, why and the size used.
struct RefusedPlacement {
  const char *key; // "Width" or "Height"
  int stored;
  QString why;
  int used;
};

// Reads them back: WindowState 2 maximises; otherwise the position (and with withSize == 1 the
// size) is restored, and a position off the screen's top-left or beyond its size becomes 0.
// With neither Left nor Top stored the window stays where it opened (platform/FormPosition.h).
// A stored width or height below `least` (a window that would leave no room for what it shows)
// keeps the window's own; one beyond the largest window is cut to it. Each is returned, for the
// caller to say.
std::vector<RefusedPlacement> RestoreFormPlacement(QWidget *window, std::uint8_t withSize,
                                                   QSize least = QSize(1, 1));
