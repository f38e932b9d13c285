#include "navigator/shared/FormPlacement.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void SaveFormPlacement(QWidget *window) {
  // A window never shown in this run has no place of its own yet (Qt puts it at 0,0 with the
  // size before its layout): the placement stored for it stays for the next run.
  if (!window->windowHandle())
    return;
  platform::IniFile ini(platform::SettingsFilePath());
  const std::string section = window->objectName().toStdString();
  const int state = window->isMaximized() ? 2 : window->isMinimized() ? 1 : 0;
  // Position and size of the normal window, so that a maximised one comes back at its old
  // place when it is restored.
  const QRect normal = state == 0 ? window->geometry() : window->normalGeometry();
  const QPoint topLeft = state == 0 ? window->pos() : normal.topLeft();
  ini.WriteInteger(section, "WindowState", state);
  ini.WriteInteger(section, "Left", topLeft.x());
  ini.WriteInteger(section, "Top", topLeft.y());
  ini.WriteInteger(section, "Width", normal.width());
  ini.WriteInteger(section, "Height", normal.height());
}

std::vector<RefusedPlacement> RestoreFormPlacement(QWidget *window, std::uint8_t withSize,
                                                   QSize least) {
  std::vector<RefusedPlacement> refused;
  const platform::IniFile ini(platform::SettingsFilePath());
  const std::string section = window->objectName().toStdString();
  if (ini.ReadInteger(section, "WindowState", 0) == 2) {
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return refused;
  }
  // No place stored (a first start): the window keeps the one it opens at.
  const bool placed = ini.ValueExists(section, "Left") || ini.ValueExists(section, "Top");
  int left = ini.ReadInteger(section, "Left", 0);
  int top = ini.ReadInteger(section, "Top", 0);
  QSize screen(1920, 1080);
  if (const QScreen *s = QGuiApplication::primaryScreen())
    screen = s->geometry().size();
  if (withSize == 1) {
    const QSize most = platform::largestWindowSize();
    const auto side = [&](const char *key, int own, int smallest, int largest) {
      const int stored = ini.ReadInteger(section, key, own);
      if (stored < smallest) {
        refused.push_back({key, stored, QStringLiteral("is less than %1").arg(smallest), own});
        return own;
      }
      if (stored > largest) {
        refused.push_back({key, stored, QStringLiteral("is more than %1").arg(largest), largest});
        return largest;
      }
      return stored;
    };
    const int width = side("Width", window->width(), least.width(), most.width());
    const int height = side("Height", window->height(), least.height(), most.height());
    window->resize(width, height);
  }
  if (!placed)
    return refused;
  if (left < 0)
    left = 0;
  if (top < 0)
    top = 0;
  if (left >= screen.width())
    left = 0;
  if (top >= screen.height())
    top = 0;
  window->move(left, top);
  return refused;
}
