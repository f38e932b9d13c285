// A settings file the program cannot write never stops a command: the change stays in effect
// until the program ends (IniFile keeps it in memory), and the surveyor is told once a session
// that settings are not being kept.
#pragma once

#include <QString>
#include <functional>

namespace platform {

// Runs `writes`; a settings file that refuses them (EIniFileException) is told once a session and
// the caller goes on. True when everything was written.
bool keepSettings(const std::function<void()> &writes);

// Shows the notice; a warning box unless a display is set. Returns the display it replaces; an
// empty one restores the box.
using SettingsNoticeDisplay = std::function<void(const QString &text)>;
SettingsNoticeDisplay setSettingsNoticeDisplay(SettingsNoticeDisplay display);

// A program's windows begin a session: its first refusal is told.
void beginSettingsSession();
// The surveyor has been told already that settings are not kept (by the start's own message).
void settingsNoticeTold();

} // namespace platform
