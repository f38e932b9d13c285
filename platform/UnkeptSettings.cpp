#include "platform/UnkeptSettings.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <atomic>
#include <optional>
#include <utility>

namespace platform {
namespace {

std::atomic<bool> told{false};

SettingsNoticeDisplay &noticeDisplay() {
  static SettingsNoticeDisplay display;
  return display;
}

} // namespace

bool keepSettings(const std::function<void()> &writes) {
  std::optional<EIniFileException> refusal;
  {
    HeldSettingsRefusals held; // every write is made or held, not only those before a refusal
    try {
      writes();
    } catch (const EIniFileException &e) {
      refusal = e;
    }
    if (!refusal)
      refusal = held.first();
  }
  if (!refusal)
    return true;
  if (told.exchange(true))
    return false;
  const QString text = QStringLiteral("Settings are not being kept. ") + pathText(refusal->what()) +
                       QStringLiteral("\nThe program goes on, and what is changed in the settings "
                                      "holds until it ends. This is said once.");
  if (noticeDisplay())
    noticeDisplay()(text);
  else
    MessageDlg(text, mtWarning, mbOK);
  return false;
}

SettingsNoticeDisplay setSettingsNoticeDisplay(SettingsNoticeDisplay display) {
  return std::exchange(noticeDisplay(), std::move(display));
}

void beginSettingsSession() { told = false; }

void settingsNoticeTold() { told = true; }

} // namespace platform
