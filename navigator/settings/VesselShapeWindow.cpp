/*
 * Edits the vessel symbol's geometry: the number of circles, the first circle's radius, the offset
 * between circles and the arrow's two lengths, all kept as text under the VESSEL_SHAPE section of
 * the settings file. The constructor builds the form and runs FormCreate at once, which fills the
 * edits from the file, clamping or replacing unusable stored values and noting each replacement in
 * the message window. The Save button checks the edits, refuses numbers the symbol cannot draw,
 * writes every edit back and hides the window. The Default button only refills the edits; nothing
 * is stored until Save.
 */
#include "navigator/settings/VesselShapeWindow.h"

#include "navigator/shared/MessageWindow.h"
#include "navigator/shared/StoredSettingNote.h"
#include "platform/Abort.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const char *const section = "VESSEL_SHAPE";

// Gives each edit its design text and an object name; FormCreate overwrites the text right after
// construction.
QLineEdit *edit(QWidget *parent, const char *name, const char *design) {
  auto *e = new QLineEdit(QString::fromLatin1(design), parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

} // namespace

TFShape::TFShape(QWidget *owner, NavigatorWindows &windows)
    : QWidget(owner, Qt::Window), Windows(windows) {
  setObjectName(QStringLiteral("FShape"));
  setWindowTitle(QStringLiteral("Vessel Geometry"));
  // No border icons: the two buttons are the only ways out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  auto *column = new QVBoxLayout(this);
  auto *pole = new QGroupBox(QStringLiteral("All in one pole"), this);
  auto *form = new QFormLayout(pole);
  form->addRow(QStringLiteral("Radious of first circle"),
               edRadious = edit(pole, "edRadious", "10"));
  form->addRow(QStringLiteral("Offset to next circle"),
               edInterval = edit(pole, "edInterval", "10"));
  form->addRow(QStringLiteral("Total number of circles"), edAmount = edit(pole, "edAmount", "2"));
  form->addRow(QStringLiteral("Arrow's sideward length"), edLArrow = edit(pole, "edLArrow", "10"));
  form->addRow(QStringLiteral("Arrow's longitudal length"),
               edBArrow = edit(pole, "edBArrow", "100"));
  column->addWidget(pole);
  column->addWidget(new QLabel(QStringLiteral("Changes requires restart of program."), this));
  auto *buttons = new QHBoxLayout;
  bDefault = new QPushButton(QStringLiteral("Default"), this);
  bDefault->setObjectName(QStringLiteral("bDefault"));
  BitBtn1 = new QPushButton(QStringLiteral("Save && Hide"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  buttons->addWidget(bDefault);
  buttons->addWidget(BitBtn1);
  column->addLayout(buttons);
  // Both handlers and FormCreate run through platform::guarded, so the platform::Abort calls in
  // BitBtn1Click end the handler without reaching the settings file.
  connect(BitBtn1, &QPushButton::clicked, this, platform::guarded([this] { BitBtn1Click(); }));
  connect(bDefault, &QPushButton::clicked, this, platform::guarded([this] { bDefaultClick(); }));
  platform::guarded([this] { FormCreate(); })();
}

// Clamps the parsed value to 0..MaxCircles, so "-3" gives 0 and anything above MaxCircles gives
// MaxCircles.
int TFShape::CircleCount(const QString &text) {
  return std::clamp<int>(platform::StrToInt(text), 0, MaxCircles);
}

// An infinite or NaN value throws instead of being clamped; finite values are clamped to plus or
// minus MaxShapeLength.
double TFShape::ShapeLength(const QString &text) {
  const double value = platform::StrToFloat(text);
  if (!std::isfinite(value))
    throw platform::EConvertError("'" + text.toStdString() + "' is not a finite length");
  return std::clamp(value, -MaxShapeLength, MaxShapeLength);
}

namespace {

// Each length of the symbol: its key, the words of its row, the design value.
struct LengthSetting {
  // FormCreate and BitBtn1Click both walk this table, so a length added here is read, checked and
  // written with no other change. The key is the settings-file key as stored, label names the row
  // in messages, and design is used when the stored text is no number.
  QLineEdit *TFShape::*edit;
  const char *key;
  const char *label;
  double design;
};
const LengthSetting lengths[] = {
    {&TFShape::edInterval, "Cirecle offset interval", "Offset to next circle", 10},
    {&TFShape::edRadious, "Radious of first circle", "Radious of first circle", 10},
    {&TFShape::edBArrow, "Arrow length to bow", "Arrow's longitudal length", 100},
    {&TFShape::edLArrow, "Left right offset of arrow", "Arrow's sideward length", 0},
};

} // namespace

void TFShape::FormCreate() {
  const platform::IniFile ini(platform::SettingsFilePath());
  const auto real = [](double v) { return QString::fromStdString(platform::FloatToStr(v)); };
  // A stored value the symbol cannot take is said with the row's words and what it takes.
  const auto say = [this](const QString &label, const QString &stored, const QString &why,
                          const QString &used) {
    navigator::noteInMessageWindow(
        this, Windows,
        navigator::storedSettingReplaced(QStringLiteral("Vessel Geometry, ") + label, stored, why,
                                         used));
  };
  // A stored number beyond 32 bits reads as no number at all: it is taken from its text.
  const QString storedText =
      ini.ReadString(section, "Number of circles", QStringLiteral("2")).trimmed();
  // Defaults to 2 for an empty or missing entry, which draws no note.
  int circles = 2;
  QString why; // empty: taken as stored
  std::int32_t value = 0;
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  const bool whole = platform::TryStrToInt(storedText.toStdString(), value);
  // When TryStrToInt fails but the text is all digits, the number is beyond 32 bits:
  // "-99999999999" is taken as negative and gives 0, "99999999999" as too many and gives
  // MaxCircles.
  if (whole || wholeNumber.match(storedText).hasMatch()) {
    const bool negative = whole ? value < 0 : storedText.startsWith('-');
    const bool tooMany = whole ? value > MaxCircles : !negative;
    circles = negative ? 0 : tooMany ? MaxCircles : value;
    if (negative)
      why = QStringLiteral("is less than 0");
    else if (tooMany)
      why = QStringLiteral("is more than %1").arg(MaxCircles);
  } else if (!storedText.isEmpty()) {
    // Text such as "abc" keeps circles at 2 and is reported.
    why = QStringLiteral("is not a whole number");
  }
  edAmount->setText(QString::number(circles));
  if (!why.isEmpty())
    say(QStringLiteral("Total number of circles"), storedText, why, QString::number(circles));
  for (const LengthSetting &l : lengths) {
    // An empty or missing key keeps the design value without a note.
    const std::string lengthText = ini.ReadString(section, l.key, "");
    double stored = l.design;
    why.clear();
    // The classic format is tried before the user's own format, so both "2.5" and a text written
    // with the local decimal separator are read.
    if (!lengthText.empty() &&
        !platform::TryStrToFloat(lengthText, stored, platform::FormatSettings::classic()) &&
        !platform::TryStrToFloat(lengthText, stored)) {
      // Resets to the design value whatever the failed tries left in stored.
      stored = l.design;
      why = QStringLiteral("is not a number");
    } else if (!std::isfinite(stored) || std::fabs(stored) > MaxShapeLength) {
      why = QStringLiteral("is not a length of -%1 to %1").arg(real(MaxShapeLength));
      // A finite value beyond the bound is clamped, e.g. minus twice the bound gives
      // -MaxShapeLength; infinity or NaN falls back to the design value.
      stored =
          std::isfinite(stored) ? std::clamp(stored, -MaxShapeLength, MaxShapeLength) : l.design;
    }
    (this->*l.edit)->setText(real(stored));
    if (!why.isEmpty())
      say(QString::fromLatin1(l.label), platform::fromWindows1254(lengthText), why, real(stored));
  }
}

void TFShape::BitBtn1Click() {
  // Text that is no whole number is stored as typed, as ever; a number of circles the symbol
  // cannot draw is refused here with the value typed, and the window stays open.
  static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
  std::int32_t circles = 0;
  const bool number = wholeNumber.match(edAmount->text()).hasMatch();
  // Text that overflows 32 bits fails TryStrToInt and is refused like any other out-of-range
  // count.
  if (number && (!platform::TryStrToInt(edAmount->text().toStdString(), circles) || circles < 0 ||
                 circles > MaxCircles)) {
    platform::MessageDlg(QStringLiteral("Total number of circles \"%1\" is not possible: the "
                                        "vessel symbol draws 0 to %2 circles.")
                             .arg(edAmount->text())
                             .arg(MaxCircles),
                         mtError, mbOK);
    edAmount->setFocus();
    platform::Abort();
  }
  // The same for a length that is a number the symbol cannot draw.
  for (const LengthSetting &l : lengths) {
    QLineEdit *edit = this->*l.edit;
    double value = 0;
    // Only text the user's format reads as a number is checked; text that is no number is saved
    // and replaced with the design value at the next start.
    if (platform::TryStrToFloat(edit->text().toStdString(), value) &&
        !(std::isfinite(value) && std::fabs(value) <= MaxShapeLength)) {
      platform::MessageDlg(QStringLiteral("%1 \"%2\" is not possible: the vessel symbol takes "
                                          "lengths of -%3 to %3.")
                               .arg(QString::fromLatin1(l.label), edit->text())
                               .arg(MaxShapeLength),
                           mtError, mbOK);
      edit->setFocus();
      platform::Abort();
    }
  }
  platform::IniFile ini(platform::SettingsFilePath());
  // Every edit is written as its text, trimmed or not, so FormCreate is what validates it on the
  // next read.
  ini.WriteString(section, "Number of circles", edAmount->text());
  for (const LengthSetting &l : lengths)
    ini.WriteString(section, l.key, (this->*l.edit)->text());
  hide();
}

void TFShape::bDefaultClick() {
  edRadious->setText(QStringLiteral("10"));
  edInterval->setText(QStringLiteral("10"));
  edBArrow->setText(QStringLiteral("100"));
  edAmount->setText(QStringLiteral("2"));
  edLArrow->setText(QStringLiteral("10"));
}
