// Stored settings the program cannot take as they stand: each is said in the message window with
// the setting's name as its window labels it and what is used instead, and the window stays up
// until the surveyor clicks into it.
#include "navigator/NavigatorFixture.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/settings/VesselShapeWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/windows/EchogramWindow.h"
#include "platform/IniFile.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

class StoredValueNotes : public NavigatorTest {
protected:
  testsupport::ScriptedDialogs dialogs; // any message box fails the test
};

struct StoredCase {
  const char *section, *key, *stored;
  // The whole message window's text, as a pattern: a size bound depends on the desktop.
  const char *said;
};

TEST_F(StoredValueNotes, EachReplacedValueIsNamedWithWhatIsUsedAndStaysUntilRead) {
  const StoredCase cases[] = {
      {"VESSEL_SHAPE", "Number of circles", "1e12",
       R"(Vessel Geometry, Total number of circles: the stored value "1e12" is not a whole )"
       R"(number; 2 is used instead\.)"},
      {"VESSEL_SHAPE", "Number of circles", "3.5",
       R"(Vessel Geometry, Total number of circles: the stored value "3\.5" is not a whole )"
       R"(number; 2 is used instead\.)"},
      {"VESSEL_SHAPE", "Number of circles", "-3",
       R"(Vessel Geometry, Total number of circles: the stored value "-3" is less than 0; 0 is )"
       R"(used instead\.)"},
      {"VESSEL_SHAPE", "Radious of first circle", "-inf",
       R"(Vessel Geometry, Radious of first circle: the stored value "-inf" is not a number; 10 )"
       R"(is used instead\.)"},
      {"DEPTH_LABEL_SETTINGS", "FontSize", "2.5e3",
       R"(Settings, Depth Labels, Font Size: the stored value "2\.5e3" is not a whole number; 12 )"
       R"(is used instead\.)"},
      {"EVENT_LABEL_SETTINGS", "FontSize", "300",
       R"(Settings, Event Labels, Font Size: the stored value "300" is more than 200; 200 is )"
       R"(used instead\.)"},
      {"GRID_SETTINGS", "GridSpacingX", "ten",
       R"(Settings, Grid Settings, Grid Spacing X: the stored value "ten" is not a number; 100 )"
       R"(is used instead\.)"},
      {"DEPTH_LABEL_SETTINGS", "LabelSpacing", "5 m",
       R"(Settings, Depth Labels, Label Spacing \(m\): the stored value "5 m" is not a number; )"
       R"(10 is used instead\.)"},
      {"FNav", "Height", "-5",
       R"(Tarvik Sondrel window, Height: the stored value "-5" is less than \d+ and leaves no )"
       R"(room for the map; 800 is used instead\.)"},
      {"FNav", "Width", "40",
       R"(Tarvik Sondrel window, Width: the stored value "40" is less than \d+ and leaves no )"
       R"(room for the map; 1280 is used instead\.)"},
      {"FNav", "Height", "2000000000",
       R"(Tarvik Sondrel window, Height: the stored value "2000000000" is more than (\d+); \1 )"
       R"(is used instead\.)"},
  };
  for (const StoredCase &c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key + " = " + c.stored);
    windows.reset();
    std::filesystem::remove(settingsFile());
    platform::IniFile(settingsFile()).WriteString(c.section, c.key, c.stored);
    createWindows();
    windows->FNav->show();
    TFMsg &messages = *windows->FMsg;
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return messages.isVisible(); }));
    const QString said = messages.Msg->toPlainText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1$").arg(QString::fromLatin1(c.said)))
                    .match(said)
                    .hasMatch())
        << said.toStdString();
    // Its time to hide comes and goes: the note is still up, until the surveyor clicks into it.
    messages.Timer1Timer(&messages);
    EXPECT_TRUE(messages.isVisible());
    messages.MsgClick(messages.Msg);
    EXPECT_FALSE(messages.isVisible());
    // After that the window hides by itself again.
    navigator::showInMessageWindow(*windows, QStringLiteral("GPS is idle!"));
    messages.Timer1Timer(&messages);
    EXPECT_FALSE(messages.isVisible());
    // Whatever the stored size, the map has room.
    QApplication::processEvents();
    EXPECT_GE(windows->FNav->fcad->width(), TFNav::MinMapSide);
    EXPECT_GE(windows->FNav->fcad->height(), TFNav::MinMapSide);
  }
}

// The echogram's own stored size: a negative height is not taken either, and said.
TEST_F(StoredValueNotes, TheEchogramsStoredSizeIsSaidWhenNotTaken) {
  platform::IniFile ini(settingsFile());
  ini.WriteInteger("fCanvas", "Left", 10);
  ini.WriteInteger("fCanvas", "Width", 500);
  ini.WriteInteger("fCanvas", "Height", -5);
  createWindows();
  windows->FNav->show();
  const int ownHeight = windows->fCanvas->height();
  windows->fCanvas->show();
  TFMsg &messages = *windows->FMsg;
  ASSERT_TRUE(testsupport::processEventsUntil([&] { return messages.isVisible(); }));
  EXPECT_EQ(messages.Msg->toPlainText().toStdString(),
            QStringLiteral("Acoustic Waterfall window, Height: the stored value \"-5\" is less "
                           "than 1; %1 is used instead.")
                .arg(ownHeight)
                .toStdString());
  EXPECT_EQ(windows->fCanvas->size(), QSize(500, ownHeight));
}

// Sound values, and none at all, say nothing.
TEST_F(StoredValueNotes, SoundValuesAreTakenWithoutAWord) {
  platform::IniFile ini(settingsFile());
  ini.WriteString("VESSEL_SHAPE", "Number of circles", "100");
  ini.WriteString("DEPTH_LABEL_SETTINGS", "FontSize", "-200");
  ini.WriteString("GRID_SETTINGS", "GridSpacingX", "25.5");
  ini.WriteInteger("FNav", "Width", 900);
  ini.WriteInteger("FNav", "Height", 700);
  createWindows();
  windows->FNav->show();
  QApplication::processEvents();
  EXPECT_EQ(windows->FMsg->Msg->toPlainText(), "");
  EXPECT_FALSE(windows->FMsg->KeptUntilRead);
  EXPECT_EQ(windows->FNav->size(), QSize(900, 700));
  EXPECT_EQ(windows->FShape->edAmount->text(), "100");
}

} // namespace
