/*
 * Keeps the values of the sensor settings window in Values and moves them between the settings
 * file, the serial ports and the plan canvas. It reaches its surroundings only through the
 * optional Hooks callbacks. FormCreate reads the port, gyro, geodesy, lock and display sections in
 * that order, copies the display values into the GridSetting, DepthLabelSetting and EventLabel
 * fields that drawing uses, and pushes the grid to the canvas. Check boxes change through
 * setCheck, which runs each box's click action, so a stored box that is read has the same effects
 * as a click. Ticking the lock box runs saveAndLock, the one path that writes every section.
 */
#include "navigator/settings/SensorSettingsModel.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/acquisition/ScanFormat.h"
#include "navigator/shared/StoredSettingNote.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

using navigator::PortPageTexts;
using platform::fromAnsi;
using platform::toAnsi;

namespace {

// Reads and writes look sections up by these exact names; a name that matches no section leaves
// every read on its default.
const std::string gpsSection = "GPS1 COMUNICATION SETTINGS";
const std::string sensorSection = "SENSOR COMUNICATION SETTINGS";
const std::string gyroSection = "GYRO";
const std::string geodesySection = "GEODETIC_PARAMETERS";
const std::string lockSection = "LOCK SETTINGS";
const std::string gridSection = "GRID_SETTINGS";
const std::string depthLabelSection = "DEPTH_LABEL_SETTINGS";
const std::string eventLabelSection = "EVENT_LABEL_SETTINGS";

// Keys are written padded with blanks after the name; the settings file matches them without.
std::string pad(std::string name, std::size_t width) {
  // For example, pad("Sensor Enabled", 19) appends 5 blanks to the 14 letters. A name already at
  // the width or longer is returned unchanged.
  if (name.size() < width)
    name.append(width - name.size(), ' ');
  return name;
}

// The eleven port boxes with their key names, in the section's order.
struct PortKey {
  const char *name;
  // A member pointer into PortPageTexts lets one loop serve both the GPS page and the sensor page.
  QString PortPageTexts::*box;
};
const PortKey portKeys[] = {
    {"Port No", &PortPageTexts::Port},         {"Baud Rate", &PortPageTexts::BaudRate},
    {"Data Width", &PortPageTexts::DataWidth}, {"Stop Bits", &PortPageTexts::StopBits},
    {"Parity", &PortPageTexts::Parity},        {"Priority", &PortPageTexts::Priority},
    {"Delay", &PortPageTexts::Delay},          {"NMEA LOG", &PortPageTexts::NMEALog},
    {"Log Time", &PortPageTexts::LogTime},     {"Enable DTR", &PortPageTexts::EnableDTR},
    {"Enable RTS", &PortPageTexts::EnableRTS},
};

std::string portKey(const PortKey &key, bool sensorPort) {
  // Only the sensor section's "Port No" key is one blank wider: "Port No" gets 9 blanks there and
  // 8 in the GPS section. The other keys are padded to 15 in both.
  const bool portNo = key.box == &PortPageTexts::Port;
  return pad(key.name, sensorPort && portNo ? 16 : 15);
}

// The geodetic edits in the order of the section, with their names as the window labels them.
struct GeodesyText {
  const char *key;
  QString SensorSettingsValues::*edit;
  const char *label;
};
// These tables give the order in which the keys are read and written, and the order in which
// UnsavedGeodesy looks for the first mismatch.
const GeodesyText geodesyTextsBeforeBoxes[] = {
    {"SemiMajorAxis", &SensorSettingsValues::edSMA, "Ellipsoid: Semi Major Axis"},
    {"InverseFlattening", &SensorSettingsValues::edIF, "Ellipsoid: Flattening"},
    {"X_Rotation", &SensorSettingsValues::edRX,
     "Transformation Parameters from WGS-84: X Rotation"},
    {"Y_Rotation", &SensorSettingsValues::edRY,
     "Transformation Parameters from WGS-84: Y Rotation"},
    {"Z_Rotation", &SensorSettingsValues::edRZ,
     "Transformation Parameters from WGS-84: Z Rotation"},
    {"X_Shift", &SensorSettingsValues::edSX, "Transformation Parameters from WGS-84: X Shift"},
    {"Y_Shift", &SensorSettingsValues::edSY, "Transformation Parameters from WGS-84: Y Shift"},
    {"Z_Shift", &SensorSettingsValues::edSZ, "Transformation Parameters from WGS-84: Z Shift"},
    {"Scale_PPM", &SensorSettingsValues::edPPM,
     "Transformation Parameters from WGS-84: Scale Factor"},
    {"Central_Meridian", &SensorSettingsValues::edCM, "TM Parameters: Central Meridian"},
    {"Reference_Latitude", &SensorSettingsValues::edRL, "TM Parameters: Reference Latitude"},
    {"Scale_Factor", &SensorSettingsValues::edSF, "TM Parameters: Scale Factor"},
    {"False_Easting", &SensorSettingsValues::edFE, "TM Parameters: False Easting"},
    {"False_Northing", &SensorSettingsValues::edFN, "TM Parameters: False Northing"},
};
const GeodesyText lambertTexts[] = {
    {"eLCCSP1", &SensorSettingsValues::eLCCSP1, "LCC Parameters: Standard Parallel 1"},
    {"eLCCSP2", &SensorSettingsValues::eLCCSP2, "LCC Parameters: Standard Parallel 2"},
    {"eLCCSF", &SensorSettingsValues::eLCCSF, "LCC Parameters: Scale Factor"},
    {"eLCCCP", &SensorSettingsValues::eLCCCP, "LCC Parameters: Central Parallel"},
    {"eLCCM", &SensorSettingsValues::eLCCM, "LCC Parameters: Central Meridian"},
    {"eLCCFE", &SensorSettingsValues::eLCCFE, "LCC Parameters: False Easting"},
    {"eLCCFN", &SensorSettingsValues::eLCCFN, "LCC Parameters: False Norhing"},
};

// A shown value is the saved one when the settings file's reader and the number check would
// read both alike: blanks around it are not kept by the file, and "-75" is "-75.0".
bool sameGeodesyValue(const QString &shown, const QString &saved) {
  // For example, " -75 " against "-75.0" differs as text, but both read as -75, so they match.
  // "abc" against "abd" does not match, because neither reads as a number. Infinite or NaN
  // readings never match unless the texts are equal.
  const QString a = shown.trimmed(), b = saved.trimmed();
  if (a == b)
    return true;
  double x = 0, y = 0;
  return platform::TryStrToFloat(a.toStdString(), x) &&
         platform::TryStrToFloat(b.toStdString(), y) && std::isfinite(x) && std::isfinite(y) &&
         x == y;
}

// Only the colour's own 24 bits; a hand-edited system colour has no meaning here.
TColor colourFrom(std::int32_t value) { return static_cast<TColor>(value) & 0xFFFFFF; }

const char *yesNo(bool value) { return value ? "Yes" : "No"; }

} // namespace

SensorSettingsModel::SensorSettingsModel(std::string settingsFile, Host host)
    : SettingsFile(std::move(settingsFile)), Hooks(std::move(host)) {}

// ---- Lifecycle

void SensorSettingsModel::FormCreate() {
  // The font name gets its default only while none is set, before any section is read.
  if (DepthLabelSettingFontName.empty())
    DepthLabelSettingFontName = "Arial";
  // The port sections come first because takeStoredFormat, called at their end, needs cSBESMessage
  // read in the same pass.
  readPortSections();
  const platform::IniFile ini(SettingsFile);
  // "Gyro Enabled" has 12 letters, so 5 blanks pad it to 17.
  Values.GyroEnabled = ini.ReadBool(gyroSection, pad("Gyro Enabled", 17), true);
  readGeodesy();
  // The lock box takes its stored state without its save action: that action would write the
  // design values of the grid and label controls, which are read only below, over the stored ones.
  Values.LockStateCheck1 = ini.ReadBool(lockSection, "Lock Settings", false);
  if (Values.LockStateCheck1)
    enableSettingsPages(false);
  // When this second key is exactly "true" or "false", it decides the pages' state after the "Lock
  // Settings" flag; any other text leaves that state alone. For example, "Lock Settings" true with
  // "false" here leaves the pages enabled while LockStateCheck1 stays set.
  const std::string lockedText = ini.ReadString(lockSection, "Settings Locked (true/false)", "");
  if (lockedText == "true")
    enableSettingsPages(false);
  else if (lockedText == "false")
    enableSettingsPages(true);
  // The display boxes are set through setCheck, whose actions touch the canvas and some
  // GridSetting fields. takeDisplaySettings then copies every drawing field from Values, so the
  // fields end up consistent whatever those actions did.
  readDisplaySections();
  takeDisplaySettings();
  Values.edGridSpacingEnabled = !GridSettingAuto;
  // No repaint at creation: pushGrid(false) only marks the canvas back buffer dirty.
  pushGrid(false);
}

void SensorSettingsModel::FormShow() {
  const platform::IniFile ini(SettingsFile);
  // The lock box follows the "Settings Locked" key, with the current box as the fallback. If this
  // changes the box, setCheck runs its click, which calls saveAndLock. For example, an unticked
  // box with the key at true gets ticked, and every section is written.
  const bool locked =
      ini.ReadBool(lockSection, "Settings Locked (true/false)", Values.LockStateCheck1);
  setCheck(&SensorSettingsValues::LockStateCheck1, locked);
  // The global page follows the lock state on each show, even when the box did not change.
  Values.tGlobalSettingEnabled = !locked;
  pushGrid(false);
}

void SensorSettingsModel::enableSettingsPages(bool enabled) {
  Values.GPSTabSheetEnabled = enabled;
  Values.SensorTabSheetEnabled = enabled;
  Values.ParametersTabSheetEnabled = enabled;
  Values.tGlobalSettingEnabled = enabled;
}

// ---- Port pages

navigator::PortApplyOutcome SensorSettingsModel::GPSSetClick(TTarvikSerialGPS &port) {
  // Without a dayLogPath hook the port gets an empty log path.
  const std::string log = Hooks.dayLogPath ? Hooks.dayLogPath(" TSD_GNSS_V3.log") : std::string();
  const auto outcome = navigator::applyPortPage(Values.GPS, log, port);
  // A failure whose report flag is unset is returned without a box; the caller gets the outcome
  // either way.
  if (!outcome.ok && outcome.report)
    platform::MessageDlg(QStringLiteral("GPS port: %1 It and the settings after it were not "
                                        "applied.")
                             .arg(outcome.message),
                         mtError, mbOK);
  return outcome;
}

navigator::PortApplyOutcome SensorSettingsModel::SensorSetClick(TTarvikSerialGPS &port) {
  const std::string log = Hooks.dayLogPath ? Hooks.dayLogPath(" TSD_SBES_V3.log") : std::string();
  const auto outcome = navigator::applyPortPage(Values.Sensor, log, port);
  if (!outcome.ok && outcome.report)
    platform::MessageDlg(QStringLiteral("Sensor port: %1 It and the settings after it were not "
                                        "applied.")
                             .arg(outcome.message),
                         mtError, mbOK);
  return outcome;
}

// A missing key leaves its port box empty.
void SensorSettingsModel::readPortSections() {
  const platform::IniFile ini(SettingsFile);
  for (const PortKey &key : portKeys)
    Values.GPS.*key.box = fromAnsi(ini.ReadString(gpsSection, portKey(key, false), ""));
  for (const PortKey &key : portKeys)
    Values.Sensor.*key.box = fromAnsi(ini.ReadString(sensorSection, portKey(key, true), ""));
  Values.SensorEnabled = ini.ReadBool(sensorSection, pad("Sensor Enabled", 19), true);
  Values.cSBESMessage = fromAnsi(ini.ReadString(sensorSection, "cSBESMessage", "Tarvik SMT"));
  // Whether the key exists is checked before reading it, because the read's default would
  // otherwise look like a stored format. Only a format that really came from the file gets the
  // refusal warning below.
  const bool stored = ini.ValueExists(sensorSection, "eSBESFormat");
  takeStoredFormat(fromAnsi(ini.ReadString(sensorSection, "eSBESFormat", "%*8s,%lf")), stored);
}

void SensorSettingsModel::writePortSections() {
  platform::IniFile ini(SettingsFile);
  for (const PortKey &key : portKeys)
    ini.WriteString(gpsSection, portKey(key, false), toAnsi(Values.GPS.*key.box));
  for (const PortKey &key : portKeys)
    ini.WriteString(sensorSection, portKey(key, true), toAnsi(Values.Sensor.*key.box));
  ini.WriteBool(sensorSection, pad("Sensor Enabled", 19), Values.SensorEnabled);
  ini.WriteString(sensorSection, "cSBESMessage", toAnsi(Values.cSBESMessage));
  ini.WriteString(sensorSection, "eSBESFormat", toAnsi(Values.eSBESFormat));
}

// ---- Message type and scan format

void SensorSettingsModel::takeStoredFormat(const QString &stored, bool fromFile) {
  // The message type must already be in Values; an unknown type has no value list to check a
  // format against.
  const auto *type = navigator::findSbesMessageType(toAnsi(Values.cSBESMessage));
  Values.eSBESFormat = stored;
  AcceptedFormat.clear();
  CustomFormat.clear();
  // Under an unknown type the stored text is kept as shown, but AcceptedFormat stays empty.
  if (!type)
    return; // no sentence is read under an unknown type, whatever the format
  const auto check = navigator::checkScanFormat(toAnsi(stored), type->Values);
  // An accepted format becomes AcceptedFormat, and under "OTHER" also CustomFormat, so choosing
  // "OTHER" again later brings it back.
  if (check) {
    AcceptedFormat = toAnsi(stored);
    if (type->Name == "OTHER")
      CustomFormat = stored;
    return;
  }
  // A format that may not reach the scanner gives way to the type's own (none for "OTHER").
  // The stock settings pair "Tarvik SMT" with a one-value format; that needs no message.
  Values.eSBESFormat = QString::fromLatin1(type->Format.data(), qsizetype(type->Format.size()));
  AcceptedFormat = std::string(type->Format);
  // For example, a stored format refused under a known type is replaced by that type's format, and
  // the box names the stored format, the type, the replacement and the check's error.
  if (fromFile)
    platform::MessageDlg(QStringLiteral("The stored scan format \"%1\" of the message type \"%2\" "
                                        "was refused and \"%3\" is used instead: %4")
                             .arg(stored, Values.cSBESMessage, Values.eSBESFormat,
                                  QString::fromStdString(check.error)),
                         mtWarning, mbOK);
}

void SensorSettingsModel::cSBESMessageChange() {
  const auto *type = navigator::findSbesMessageType(toAnsi(Values.cSBESMessage));
  if (!type)
    return;
  // Choosing "OTHER" passes no frame to lowFreqFrame; only the stock types do.
  if (type->Name == "OTHER") {
    // "OTHER" brings back the user's own format rather than erasing it.
    Values.eSBESFormat = CustomFormat;
    AcceptedFormat = toAnsi(CustomFormat);
    return;
  }
  Values.eSBESFormat = QString::fromLatin1(type->Format.data(), qsizetype(type->Format.size()));
  AcceptedFormat = std::string(type->Format);
  // The frame hook is optional, and the format change stands without it.
  if (Hooks.lowFreqFrame)
    Hooks.lowFreqFrame(type->Frame);
}

// Returns false only when a known type's check refuses the text. Values.eSBESFormat then keeps the
// old format, so the caller can show it again. Under an unknown type any text is taken, but
// AcceptedFormat is emptied. Text equal to the current format is taken without a check.
bool SensorSettingsModel::eSBESFormatEdited(const QString &text) {
  const auto *type = navigator::findSbesMessageType(toAnsi(Values.cSBESMessage));
  if (!type) {
    Values.eSBESFormat = text;
    AcceptedFormat.clear();
    return true;
  }
  if (text == Values.eSBESFormat)
    return true;
  const auto check = navigator::checkScanFormat(toAnsi(text), type->Values);
  if (!check) {
    platform::MessageDlg(QStringLiteral("The scan format \"%1\" was refused; the format \"%2\" is "
                                        "kept.\n%3")
                             .arg(text, Values.eSBESFormat, QString::fromStdString(check.error)),
                         mtError, mbOK);
    // Nothing is changed on a refusal, so AcceptedFormat still matches the kept format.
    return false;
  }
  Values.eSBESFormat = text;
  AcceptedFormat = toAnsi(text);
  if (type->Name == "OTHER")
    CustomFormat = text;
  return true;
}

// ---- Check boxes

void SensorSettingsModel::setCheck(bool SensorSettingsValues::*box, bool checked) {
  // This early return ends the exclusive projection pair. For example, ticking TM sets LCC false,
  // and LCC's action sets TM to true, which it already is, so the chain stops after one step.
  if (Values.*box == checked)
    return;
  Values.*box = checked;
  clickAction(box);
}

void SensorSettingsModel::clickAction(bool SensorSettingsValues::*box) {
  using V = SensorSettingsValues;
  TTarvikCanvas *canvas = Hooks.canvas ? Hooks.canvas() : nullptr;
  // Each branch is the click action of one box; boxes not listed, such as cbUseDTP, only change
  // their value.
  if (box == &V::cbUseTMProjection) {
    setCheck(&V::cbUseLCCProjection, !Values.cbUseTMProjection);
  } else if (box == &V::cbUseLCCProjection) {
    setCheck(&V::cbUseTMProjection, !Values.cbUseLCCProjection);
  } else if (box == &V::cLambert1) {
    // Ticking Lambert 1 disables both standard parallel edits; unticking enables them.
    Values.eLCCSP1Enabled = Values.eLCCSP2Enabled = !Values.cLambert1;
  } else if (box == &V::LockStateCheck1) {
    LockStateCheck1Click();
  } else if (box == &V::cbGridVisible) {
    if (!canvas)
      return;
    canvas->GridVisible = Values.cbGridVisible;
    canvas->GridColor = Values.cbGridColor;
    GridSettingVisible = Values.cbGridVisible;
    repaintCanvas();
  } else if (box == &V::cbAutoGrid) {
    GridSettingAuto = Values.cbAutoGrid;
    Values.edGridSpacingEnabled = !Values.cbAutoGrid;
    if (!canvas)
      return;
    canvas->GridAutoScale = Values.cbAutoGrid;
    // Auto grid gives the canvas a spacing of 0; otherwise the spacing text is used, or 100 when
    // it is not a number.
    canvas->GridSpacingX =
        Values.cbAutoGrid ? 0.0 : platform::StrToFloatDef(Values.edGridSpacingX, 100.0);
    canvas->GridSpacingY =
        Values.cbAutoGrid ? 0.0 : platform::StrToFloatDef(Values.edGridSpacingY, 100.0);
    repaintCanvas();
  } else if (box == &V::cbShowDepthLabels) {
    DepthLabelSettingShown = Values.cbShowDepthLabels;
  }
}

// ---- Other change actions

void SensorSettingsModel::cbGridColorChange(TColor colour) {
  Values.cbGridColor = colour;
  TTarvikCanvas *canvas = Hooks.canvas ? Hooks.canvas() : nullptr;
  if (!canvas)
    return;
  canvas->GridColor = colour;
  GridSettingColor = colour;
  repaintCanvas();
}

void SensorSettingsModel::cbEventLabelColorChange(TColor colour) {
  Values.cbEventLabelColor = colour;
  EventLabelColor = colour;
  repaintCanvas();
}

// For example, "12" gives 12, "12abc" gives the fallback, and "99999999999" fails the 32-bit read
// but is a whole number, so it gives MaxLabelFontSize. In range, a negative size is kept; beyond
// the range it is clamped to -MaxLabelFontSize.
int SensorSettingsModel::LabelFontSize(const QString &text, int fallback) {
  std::int32_t size = fallback;
  if (!platform::TryStrToInt(text.toStdString(), size)) {
    // A whole number beyond 32 bits is still a size far too large, not a mistyped one.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    // The pattern allows blanks around the sign and digits, so " -99999999999 " still counts as a
    // whole number.
    if (!wholeNumber.match(text).hasMatch())
      return fallback;
    size = text.trimmed().startsWith('-') ? -MaxLabelFontSize : MaxLabelFontSize;
  }
  return std::clamp<std::int32_t>(size, -MaxLabelFontSize, MaxLabelFontSize);
}

void SensorSettingsModel::edEventLabelFontSizeChange(const QString &text) {
  Values.edEventLabelFontSize = text;
  // The text is kept as typed in Values, while the drawing field gets the parsed size, 24 when the
  // text is not a number.
  EventLabelFontSize = LabelFontSize(text, 24);
  repaintCanvas();
}

// Each display setting whose stored text differs from what drawing uses is sent once to the note
// hook, with the stored text, the reason and the value used. Empty texts are skipped.
void SensorSettingsModel::noteReplacedDisplaySettings() const {
  if (!Hooks.note)
    return;
  const auto say = [&](const char *setting, const QString &stored, const QString &why,
                       const QString &used) {
    Hooks.note(navigator::storedSettingReplaced(
        QStringLiteral("Settings, ") + QString::fromLatin1(setting), stored, why, used));
  };
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  const struct {
    const QString *text;
    const char *setting;
    int fallback;
  } sizes[] = {{&Values.edDepthLabelFontSize, "Depth Labels, Font Size", 12},
               {&Values.edEventLabelFontSize, "Event Labels, Font Size", 24}};
  for (const auto &size : sizes) {
    const QString text = size.text->trimmed();
    // An empty size text gives no note, even though drawing falls back for it.
    if (text.isEmpty())
      continue;
    const int drawn = LabelFontSize(text, size.fallback);
    std::int32_t asStored = 0;
    // A text that already reads as the size drawn needs no note: "0012" reads as 12 and passes,
    // while a size clamped to the maximum does not.
    if (platform::TryStrToInt(text.toStdString(), asStored) && asStored == drawn)
      continue;
    // This wholeNumber pattern does not allow blanks, but the text was trimmed above. "12abc" is
    // noted as not a whole number, with 12 used; a value too large is noted as more than the
    // maximum.
    if (!wholeNumber.match(text).hasMatch())
      say(size.setting, text, QStringLiteral("is not a whole number"), QString::number(drawn));
    else
      say(size.setting, text,
          drawn > 0 ? QStringLiteral("is more than %1").arg(MaxLabelFontSize)
                    : QStringLiteral("is less than -%1").arg(MaxLabelFontSize),
          QString::number(drawn));
  }
  const struct {
    const QString *text;
    const char *setting;
    double used;
  } spacings[] = {
      {&Values.edGridSpacingX, "Grid Settings, Grid Spacing X", GridSettingSpacingX},
      {&Values.edGridSpacingY, "Grid Settings, Grid Spacing Y", GridSettingSpacingY},
      {&Values.edDepthLabelSpacing, "Depth Labels, Label Spacing (m)", DepthLabelSettingSpacing}};
  for (const auto &spacing : spacings) {
    const QString text = spacing.text->trimmed();
    double value = 0;
    // The reading is tried on the untrimmed text, while the note shows the trimmed one. The value
    // used comes from the GridSetting and DepthLabelSetting fields, so this has to run after
    // takeDisplaySettings has set them, as it does.
    if (!text.isEmpty() && !platform::TryStrToFloat(spacing.text->toStdString(), value))
      say(spacing.setting, text, QStringLiteral("is not a number"),
          QString::fromStdString(platform::FloatToStr(spacing.used)));
  }
}

void SensorSettingsModel::repaintCanvas() {
  if (TTarvikCanvas *canvas = Hooks.canvas ? Hooks.canvas() : nullptr)
    canvas->Refresh(); // the grid lives in the back buffer: a plain invalidate would not show it
}

// ---- Save and lock

void SensorSettingsModel::LockStateCheck1Click() {
  // A settings file that does not keep them holds them for the session: the pages lock, and
  // Start takes the geodesy shown as the saved one.
  saveAndLock();
}

// The lock flag is written first in both cases. Unticking only enables the pages again and writes
// nothing else.
void SensorSettingsModel::saveAndLock() {
  platform::IniFile ini(SettingsFile);
  ini.WriteBool(lockSection, "Lock Settings", Values.LockStateCheck1);
  // A tick writes ports, gyro, geodesy and display sections, logs the saved values, and then locks
  // the pages.
  if (!Values.LockStateCheck1) {
    enableSettingsPages(true);
    return;
  }
  writePortSections();
  ini.WriteBool(gyroSection, pad("Gyro Enabled", 17), Values.GyroEnabled);
  writeGeodesy();
  logSavedSettings();
  writeDisplaySections();
  // The drawing fields are taken again after the write, so the grid and labels use exactly the
  // saved values, and their replacement notes come again.
  takeDisplaySettings();
  pushGrid(true);
  enableSettingsPages(false);
}

void SensorSettingsModel::logSavedSettings() {
  if (!Hooks.appendEvent)
    return;
  const SensorSettingsValues &v = Values;
  Hooks.appendEvent("=== SETTINGS SAVED ===");
  Hooks.appendEvent("GPS: Port=" + toAnsi(v.GPS.Port) + ", Baud=" + toAnsi(v.GPS.BaudRate));
  Hooks.appendEvent("Sensor: Port=" + toAnsi(v.Sensor.Port) +
                    ", Baud=" + toAnsi(v.Sensor.BaudRate) + ", Enabled=" + yesNo(v.SensorEnabled));
  Hooks.appendEvent("Datum: " + toAnsi(v.edNameOfDatum) + ", DTP=" + yesNo(v.cbUseDTP));
  Hooks.appendEvent("TM: CM=" + toAnsi(v.edCM) + ", RefLat=" + toAnsi(v.edRL) +
                    ", SF=" + toAnsi(v.edSF) + ", FE=" + toAnsi(v.edFE) + ", FN=" + toAnsi(v.edFN));
  Hooks.appendEvent(std::string("LCC: ") + (v.cbUseLCCProjection ? "Enabled" : "Disabled") +
                    ", SP1=" + toAnsi(v.eLCCSP1) + ", SP2=" + toAnsi(v.eLCCSP2));
  Hooks.appendEvent(std::string(22, '='));
}

// ---- Geodesy

void SensorSettingsModel::readGeodesy() {
  using V = SensorSettingsValues;
  const platform::IniFile ini(SettingsFile);
  // The current edit text is the default, so a missing key leaves the edit as it was.
  auto readText = [&](const GeodesyText &t) {
    Values.*t.edit = fromAnsi(ini.ReadString(geodesySection, t.key, toAnsi(Values.*t.edit)));
  };
  for (const auto &t : geodesyTextsBeforeBoxes)
    readText(t);
  // Setting a box runs its click, so the projection boxes stay exclusive.
  setCheck(&V::cbUseTMProjection,
           ini.ReadBool(geodesySection, "Use Projection", Values.cbUseTMProjection));
  setCheck(&V::cbUseDTP, ini.ReadBool(geodesySection, "Use DTP", Values.cbUseDTP));
  // Unlike the other texts, a missing datum name gives an empty name rather than keeping the
  // current one.
  Values.edNameOfDatum = fromAnsi(ini.ReadString(geodesySection, "Name of Datum", ""));
  for (const auto &t : lambertTexts)
    readText(t);
  // The LCC box is read after the TM box, so it decides when the file has both set. For example,
  // "Use Projection" true ticks TM and unticks LCC; then "cbUseLCCProjection" true ticks LCC,
  // whose action unticks TM.
  setCheck(&V::cbUseLCCProjection,
           ini.ReadBool(geodesySection, "cbUseLCCProjection", Values.cbUseLCCProjection));
  setCheck(&V::cLambert1, ini.ReadBool(geodesySection, "cLambert1", Values.cLambert1));
}

std::optional<QString> SensorSettingsModel::UnsavedGeodesy() const {
  const platform::IniFile ini(SettingsFile);
  auto problem = [](const char *label, const QString &shown, const QString &saved) {
    return QStringLiteral("The geodetic parameter \"%1\" shown in the settings window (%2) is not "
                          "the saved one (%3): tick SAVE & LOCK SETTINGS to save it before Start, "
                          "so that the geodesy log names the grid of the records.")
        .arg(QString::fromLatin1(label), shown.trimmed(), saved.trimmed());
  };
  // One loop walks both tables through begin pointers, choosing each table's end by which begin it
  // holds. Only the first differing value is reported.
  for (const auto *table : {std::begin(geodesyTextsBeforeBoxes), std::begin(lambertTexts)}) {
    const auto *end = table == std::begin(lambertTexts) ? std::end(lambertTexts)
                                                        : std::end(geodesyTextsBeforeBoxes);
    for (const GeodesyText *t = table; t != end; ++t) {
      // A missing key reads as empty, so any non-empty shown value counts as not saved.
      const QString saved = fromAnsi(ini.ReadString(geodesySection, t->key, ""));
      if (!sameGeodesyValue(Values.*t->edit, saved))
        return problem(t->label, Values.*t->edit, saved);
    }
  }
  const struct {
    const char *key;
    bool shown;
    const char *label;
  } boxes[] = {{"Use Projection", Values.cbUseTMProjection, "TM Parameters: Use Projection"},
               {"cbUseLCCProjection", Values.cbUseLCCProjection, "LCC Parameters: Use Projection"},
               {"cLambert1", Values.cLambert1, "LCC Parameters: Use Lambert 1"}};
  for (const auto &box : boxes) {
    // A missing box key reads as false.
    const bool saved = ini.ReadBool(geodesySection, box.key, false);
    if (box.shown != saved)
      return problem(box.label, QString::fromLatin1(yesNo(box.shown)),
                     QString::fromLatin1(yesNo(saved)));
  }
  return std::nullopt;
}

void SensorSettingsModel::writeGeodesy() {
  platform::IniFile ini(SettingsFile);
  for (const auto &t : geodesyTextsBeforeBoxes)
    ini.WriteString(geodesySection, t.key, toAnsi(Values.*t.edit));
  ini.WriteBool(geodesySection, "Use Projection", Values.cbUseTMProjection);
  ini.WriteBool(geodesySection, "Use DTP", Values.cbUseDTP);
  ini.WriteString(geodesySection, "Name of Datum", toAnsi(Values.edNameOfDatum));
  for (const auto &t : lambertTexts)
    ini.WriteString(geodesySection, t.key, toAnsi(Values.*t.edit));
  ini.WriteBool(geodesySection, "cbUseLCCProjection", Values.cbUseLCCProjection);
  ini.WriteBool(geodesySection, "cLambert1", Values.cLambert1);
}

// ---- Grid and labels

void SensorSettingsModel::readDisplaySections() {
  using V = SensorSettingsValues;
  const platform::IniFile ini(SettingsFile);
  setCheck(&V::cbGridVisible, ini.ReadBool(gridSection, "GridVisible", true));
  setCheck(&V::cbAutoGrid, ini.ReadBool(gridSection, "AutoGrid", false));
  Values.edGridSpacingX = fromAnsi(ini.ReadString(gridSection, "GridSpacingX", "100"));
  Values.edGridSpacingY = fromAnsi(ini.ReadString(gridSection, "GridSpacingY", "100"));
  // Only the low 24 bits of a stored colour are kept.
  Values.cbGridColor = colourFrom(ini.ReadInteger(gridSection, "GridColor", 12632256));
  setCheck(&V::cbShowDepthLabels, ini.ReadBool(depthLabelSection, "ShowDepthLabels", true));
  Values.edDepthLabelSpacing = fromAnsi(ini.ReadString(depthLabelSection, "LabelSpacing", "10"));
  Values.edDepthLabelFontName = fromAnsi(ini.ReadString(depthLabelSection, "FontName", "Arial"));
  Values.edDepthLabelFontSize = fromAnsi(ini.ReadString(depthLabelSection, "FontSize", "12"));
  Values.cbTextColor = colourFrom(ini.ReadInteger(depthLabelSection, "TextColor", 0));
  // The event label size goes through its change action, so EventLabelFontSize is set and the
  // canvas is repainted. The depth label size above is only stored as text.
  edEventLabelFontSizeChange(fromAnsi(ini.ReadString(eventLabelSection, "FontSize", "24")));
  Values.cbEventLabelColor = colourFrom(ini.ReadInteger(eventLabelSection, "TextColor", 255));
}

void SensorSettingsModel::writeDisplaySections() {
  platform::IniFile ini(SettingsFile);
  ini.WriteBool(gridSection, "GridVisible", Values.cbGridVisible);
  ini.WriteBool(gridSection, "AutoGrid", Values.cbAutoGrid);
  ini.WriteString(gridSection, "GridSpacingX", toAnsi(Values.edGridSpacingX));
  ini.WriteString(gridSection, "GridSpacingY", toAnsi(Values.edGridSpacingY));
  ini.WriteInteger(gridSection, "GridColor", static_cast<std::int32_t>(Values.cbGridColor));
  ini.WriteBool(depthLabelSection, "ShowDepthLabels", Values.cbShowDepthLabels);
  ini.WriteString(depthLabelSection, "LabelSpacing", toAnsi(Values.edDepthLabelSpacing));
  ini.WriteString(depthLabelSection, "FontName", toAnsi(Values.edDepthLabelFontName));
  ini.WriteString(depthLabelSection, "FontSize", toAnsi(Values.edDepthLabelFontSize));
  ini.WriteInteger(depthLabelSection, "TextColor", static_cast<std::int32_t>(Values.cbTextColor));
  ini.WriteString(eventLabelSection, "FontSize", toAnsi(Values.edEventLabelFontSize));
  ini.WriteInteger(eventLabelSection, "TextColor",
                   static_cast<std::int32_t>(Values.cbEventLabelColor));
}

// Every drawing field is taken from Values at once. Texts that are not numbers fall back to 100
// for the grid spacings and 10 for the label spacing; the sizes fall back to 12 and 24.
void SensorSettingsModel::takeDisplaySettings() {
  const SensorSettingsValues &v = Values;
  GridSettingVisible = v.cbGridVisible;
  GridSettingAuto = v.cbAutoGrid;
  GridSettingSpacingX = platform::StrToFloatDef(v.edGridSpacingX, 100.0);
  GridSettingSpacingY = platform::StrToFloatDef(v.edGridSpacingY, 100.0);
  GridSettingColor = v.cbGridColor;
  DepthLabelSettingShown = v.cbShowDepthLabels;
  DepthLabelSettingSpacing = platform::StrToFloatDef(v.edDepthLabelSpacing, 10.0);
  DepthLabelSettingFontName = toAnsi(v.edDepthLabelFontName);
  DepthLabelSettingFontSize = LabelFontSize(v.edDepthLabelFontSize, 12);
  DepthLabelSettingColor = v.cbTextColor;
  EventLabelFontSize = LabelFontSize(v.edEventLabelFontSize, 24);
  EventLabelColor = v.cbEventLabelColor;
  noteReplacedDisplaySettings();
}

// With auto on, the canvas gets a spacing of 0 whatever spacing is stored.
void SensorSettingsModel::pushGrid(bool repaint) {
  TTarvikCanvas *canvas = Hooks.canvas ? Hooks.canvas() : nullptr;
  if (!canvas)
    return;
  canvas->GridVisible = GridSettingVisible;
  // The canvas keeps fixed steps only while its own automatic step is off; "Auto Scale" decides.
  canvas->GridAutoScale = GridSettingAuto;
  canvas->GridSpacingX = GridSettingAuto ? 0.0 : GridSettingSpacingX;
  canvas->GridSpacingY = GridSettingAuto ? 0.0 : GridSettingSpacingY;
  canvas->GridColor = GridSettingColor;
  // With repaint false the back buffer is only marked dirty, with no refresh now.
  if (repaint)
    canvas->Refresh();
  else
    canvas->BackBufferDirty = true;
}
