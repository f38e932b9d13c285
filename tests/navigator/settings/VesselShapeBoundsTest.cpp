// Settings used as counts and sizes are bounded: the vessel symbol's number of circles, typed or
// stored, and a stored window size.
#include "navigator/NavigatorFixture.h"
#include "navigator/shared/FormPlacement.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/settings/VesselShapeWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "platform/Abort.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/ScriptedDialogs.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

// Each test puts hostile or boundary values in one of two places: the settings file before
// createWindows, or an edit before OK. It then checks what the window keeps and what it says about
// it.
class VesselShapeBounds : public NavigatorTest {
protected:
  // Refusals raise message boxes here. Each box takes the next answer queued with answer(), and
  // messages() keeps their text in order.
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(VesselShapeBounds, ANumberOfCirclesBeyondTheSymbolIsRefusedWithTheValueTyped) {
  createWindows();
  TFShape &w = *windows->FShape;
  w.show();
  // These are two values far above the bound of 100 (one of them past 32 bits), the first value
  // over 100 and the first value under 0. Each is refused with the text exactly as typed.
  for (const char *typed : {"20000000", "101", "-1", "99999999999"}) {
    w.edAmount->setText(QString::fromLatin1(typed));
    // One answer is queued per click, since each refusal shows one box.
    dialogs.answer(mrOk);
    w.BitBtn1->click();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Total number of circles \"%1\" is not possible: the vessel symbol "
                             "draws 0 to 100 circles.")
                  .arg(QString::fromLatin1(typed)));
    EXPECT_TRUE(w.isVisible()) << typed;
    // A refusal comes before anything is written, so the key never appears in the settings file.
    EXPECT_FALSE(
        platform::IniFile(settingsFile()).ValueExists("VESSEL_SHAPE", "Number of circles"));
  }
  // The bound itself and no circles at all are taken.
  for (const char *typed : {"100", "0"}) {
    // Accepting hides the window, so it is shown again before each value.
    w.show();
    w.edAmount->setText(QString::fromLatin1(typed));
    w.BitBtn1->click();
    EXPECT_FALSE(w.isVisible()) << typed;
    EXPECT_EQ(platform::IniFile(settingsFile()).ReadString("VESSEL_SHAPE", "Number of circles", ""),
              typed);
  }
  // CircleCount clamps rather than refuses: 20000000 gives 100 and -5 gives 0. Text that is no
  // number at all throws.
  EXPECT_EQ(TFShape::CircleCount(QStringLiteral("20000000")), 100);
  EXPECT_EQ(TFShape::CircleCount(QStringLiteral("-5")), 0);
  EXPECT_THROW(TFShape::CircleCount(QStringLiteral("abc")), platform::EConvertError);
}

// A stored count is not refused but clamped. The edit shows 100, and the message window names the
// setting by its window's caption and its label.
TEST_F(VesselShapeBounds, AStoredNumberOfCirclesBeyondTheSymbolIsClampedAndSaid) {
  platform::IniFile(settingsFile()).WriteString("VESSEL_SHAPE", "Number of circles", "20000000");
  createWindows();
  EXPECT_EQ(windows->FShape->edAmount->text(), "100");
  TFMsg &messages = *windows->FMsg;
  // The note appears only after events run, so the test polls until the window is visible and
  // stops if it never is.
  ASSERT_TRUE(testsupport::processEventsUntil([&] { return messages.isVisible(); }));
  EXPECT_EQ(messages.Msg->toPlainText(),
            "Vessel Geometry, Total number of circles: the stored value \"20000000\" is more "
            "than 100; 100 is used instead.");
}

// A stored size far beyond any screen is cut to twice the desktop's virtual size, or to 4096 when
// that is larger. On a 1920 by 1080 desktop, both sides stay within 4096.
TEST_F(VesselShapeBounds, AStoredWindowSizeIsBoundedByTheDesktop) {
  platform::IniFile ini(settingsFile());
  ini.WriteInteger("Offsets", "Width", 20000000);
  ini.WriteInteger("Offsets", "Height", 2000000000);
  createWindows();
  QWidget &w = *windows->Offsets;
  RestoreFormPlacement(&w, 1);
  const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
  EXPECT_LE(w.width(), std::max(2 * desktop.width(), 4096));
  EXPECT_LE(w.height(), std::max(2 * desktop.height(), 4096));
}

// Each setting gets a different hostile text. A count past 32 bits clamps to 100, and NaN falls
// back to the design value 10. The values ±1e308 clamp to the length bounds -10000 and 10000,
// while the in-range 12.5 is kept as stored.
TEST_F(VesselShapeBounds, StoredHostileShapeValuesAreClampedAndSaid) {
  platform::IniFile ini(settingsFile());
  ini.WriteString("VESSEL_SHAPE", "Number of circles", "99999999999"); // beyond 32 bits
  ini.WriteString("VESSEL_SHAPE", "Radious of first circle", "NaN");
  ini.WriteString("VESSEL_SHAPE", "Cirecle offset interval", "-1e308");
  ini.WriteString("VESSEL_SHAPE", "Arrow length to bow", "1e308");
  ini.WriteString("VESSEL_SHAPE", "Left right offset of arrow", "12.5"); // a sound one
  createWindows();
  TFShape &w = *windows->FShape;
  EXPECT_EQ(w.edAmount->text(), "100");
  EXPECT_EQ(w.edRadious->text(), "10") << "no number: the design value, as ever";
  EXPECT_EQ(w.edInterval->text(), "-10000");
  EXPECT_EQ(w.edBArrow->text(), "10000");
  EXPECT_EQ(w.edLArrow->text(), "12.5");
  TFMsg &messages = *windows->FMsg;
  ASSERT_TRUE(testsupport::processEventsUntil([&] { return messages.isVisible(); }));
  const QString said = messages.Msg->toPlainText();
  // All notes share one message window, so each is looked for as a part of its text. The last one
  // is matched only up to its verdict.
  for (const char *part :
       {"Total number of circles: the stored value \"99999999999\" is more than 100; 100 is used",
        "Radious of first circle: the stored value \"NaN\" is not a number; 10 is used",
        "Offset to next circle: the stored value \"-1e308\" is not a length of -10000 to 10000; "
        "-10000 is used",
        "Arrow's longitudal length: the stored value \"1e308\" is not"})
    EXPECT_TRUE(said.contains(QString::fromLatin1(part))) << part << " in " << said.toStdString();
  // The sound sideward value adds no note.
  EXPECT_FALSE(said.contains(QStringLiteral("sideward"))) << said.toStdString();
}

// Each of the four length edits refuses 1e308 and the first values past either bound, -10000.5 and
// 10001. The message names the row's own label.
TEST_F(VesselShapeBounds, TypedLengthsTheSymbolCannotDrawAreRefused) {
  createWindows();
  TFShape &w = *windows->FShape;
  // Pointers to members pair each edit with the label its message uses, so one loop reaches every
  // field through w.*row.edit.
  const struct {
    QLineEdit *TFShape::*edit;
    const char *label;
  } rows[] = {{&TFShape::edRadious, "Radious of first circle"},
              {&TFShape::edInterval, "Offset to next circle"},
              {&TFShape::edBArrow, "Arrow's longitudal length"},
              {&TFShape::edLArrow, "Arrow's sideward length"}};
  for (const auto &row : rows)
    for (const char *typed : {"1e308", "-10000.5", "10001"}) {
      // Every try begins from bDefaultClick and a fresh show, so the box checked concerns only the
      // row just typed into.
      w.bDefaultClick();
      w.show();
      (w.*row.edit)->setText(QString::fromLatin1(typed));
      dialogs.answer(mrOk);
      w.BitBtn1->click();
      ASSERT_FALSE(dialogs.messages().empty());
      EXPECT_EQ(dialogs.messages().back().text,
                QStringLiteral("%1 \"%2\" is not possible: the vessel symbol takes lengths of "
                               "-10000 to 10000.")
                    .arg(QString::fromLatin1(row.label), QString::fromLatin1(typed)));
      EXPECT_TRUE(w.isVisible()) << typed;
      // No refused try may save; the bow length key stands for the whole section here.
      EXPECT_FALSE(
          platform::IniFile(settingsFile()).ValueExists("VESSEL_SHAPE", "Arrow length to bow"));
    }
  // The bound itself is taken; the map timer clamps what an edit still holds.
  w.bDefaultClick();
  w.edBArrow->setText(QStringLiteral("-10000"));
  w.BitBtn1->click();
  EXPECT_FALSE(w.isVisible());
  // ShapeLength clamps a finite number to the bounds (1e308 gives 10000) and keeps one inside
  // them. NaN and non-numbers throw instead.
  EXPECT_EQ(TFShape::ShapeLength(QStringLiteral("1e308")), 10000);
  EXPECT_EQ(TFShape::ShapeLength(QStringLiteral("-3.5")), -3.5);
  EXPECT_THROW(TFShape::ShapeLength(QStringLiteral("NaN")), platform::EConvertError);
  EXPECT_THROW(TFShape::ShapeLength(QStringLiteral("abc")), platform::EConvertError);
}

// A label font larger than the map covers the track, the vessel and the grid.
TEST_F(VesselShapeBounds, StoredLabelFontSizesAreBoundedAndSaid) {
  // 10000 lies above MaxLabelFontSize, and -99999999999 lies below its negative and past 32 bits.
  // The model holds the clamped number while the text stays as stored.
  platform::IniFile ini(settingsFile());
  ini.WriteString("DEPTH_LABEL_SETTINGS", "FontSize", "10000");
  ini.WriteString("EVENT_LABEL_SETTINGS", "FontSize", "-99999999999");
  createWindows();
  const SensorSettingsModel &model = windows->FGPS->Model;
  EXPECT_EQ(model.DepthLabelSettingFontSize, SensorSettingsModel::MaxLabelFontSize);
  // Font sizes are bounded on both sides, so the negative bound is the lowest size taken. The
  // event size is read from a name outside the model.
  EXPECT_EQ(EventLabelFontSize, -SensorSettingsModel::MaxLabelFontSize);
  EXPECT_EQ(model.Values.edDepthLabelFontSize, "10000") << "the text stays as stored";
  TFMsg &messages = *windows->FMsg;
  ASSERT_TRUE(testsupport::processEventsUntil([&] { return messages.isVisible(); }));
  const QString said = messages.Msg->toPlainText();
  EXPECT_TRUE(said.contains(QStringLiteral("Settings, Depth Labels, Font Size: the stored value "
                                           "\"10000\" is more than 200; 200 is used instead.")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Event Labels, Font Size: the stored value "
                                           "\"-99999999999\" is less than -200")))
      << said.toStdString();

  // LabelFontSize clamps numbers to 200: 201 and 2147483648 (one past the largest int) both give
  // 200. Negatives inside the bound are kept, and text that is empty or no number gives the
  // fallback 7.
  struct Case {
    const char *text;
    int drawn;
  } cases[] = {{"12", 12}, {"200", 200}, {"201", 200},       {"-5", -5},
               {"abc", 7}, {"", 7},      {"2147483648", 200}};
  for (const Case &c : cases)
    EXPECT_EQ(SensorSettingsModel::LabelFontSize(QString::fromLatin1(c.text), 7), c.drawn)
        << c.text;
}

} // namespace
