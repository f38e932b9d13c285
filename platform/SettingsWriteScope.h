// Within a scope, on its thread, the changes made to settings files are written at its end, one
// write per file. Every guarded handler runs in one, so a command's changes reach the file
// together; a change made outside any scope is written at once.
#pragma once

namespace platform {

class SettingsWriteScope {
public:
  SettingsWriteScope();
  // Writes what the scope changed when it is the outermost of its event loop (a handler run by a
  // message box's loop writes when it ends, not when the box is closed); a file that refuses is
  // said once a session, and its changes are held for the run.
  ~SettingsWriteScope();
  SettingsWriteScope(const SettingsWriteScope &) = delete;
  SettingsWriteScope &operator=(const SettingsWriteScope &) = delete;
};

} // namespace platform
