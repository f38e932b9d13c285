// A settings file the program cannot write never stops a command: IniFile holds the change in
// memory until the program ends, and the surveyor is told once a session that settings are not
// being kept.
#pragma once

#include <QString>
#include <string>

namespace platform {

// "Settings are not being kept. " and why, ending in a full stop.
QString settingsNotKept(const std::string &why);

// Tells the session's first refusal (`why` names the file and the reason): a warning box, shown
// on the GUI thread. The refusals after it are not told.
void tellUnkeptSettings(const std::string &why);

// A program's windows begin a session: its first refusal is told.
void beginSettingsSession();
// The surveyor has been told already that settings are not kept (by the start's own message, or
// by the question at exit).
void settingsNoticeTold();

} // namespace platform
