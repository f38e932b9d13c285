// A newcomer's first start, as the README's first-start steps tell it: a fresh settings file, the
// two port pages and the geodesy filled in through the device settings window, then Start. It
// must start without a single box.
#include "navigator/NavigatorFixture.h"

#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "positioning/PtyTestSupport.h"
#include "positioning/TarvikSerialGPS.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

class FirstStart : public NavigatorTest {
protected:
  FirstStart() : portsEnv_("TARVIK_PORTS_DIR", (ports.path() + "/").c_str()) {}

  testsupport::TempDir ports;
  testsupport::PtyPair receiver, sounder;

private:
  testsupport::EnvVar portsEnv_;
};

void tick(QCheckBox *box) {
  if (!box->isChecked())
    box->click();
}

TEST_F(FirstStart, TheReadmesStepsReachStartWithoutABox) {
  testsupport::ScriptedDialogs dialogs; // any box fails the test
  // No settings file at all: the windows as a fresh `make run` builds them.
  windows = std::make_unique<NavigatorWindows>();
  CreateNavigatorWindows(*windows);
  TFNav &nav = *windows->FNav;
  nav.show();
  TFGPS &g = *windows->FGPS;

  // Step 1: a USB adapter is COM33 and up.
  receiver.linkAs(ports.path(), 33);
  sounder.linkAs(ports.path(), 34);
  // Step 2: each port page's five boxes, the message type and "Sensor Enabled".
  const struct {
    QComboBox *port, *baud, *width, *stop, *parity;
    const char *name;
  } pages[] = {{g.Port, g.BaudRate, g.DataWidth, g.StopBits, g.Parity, "COM33"},
               {g.SPort, g.SBaudRate, g.SDataWidth, g.SStopBits, g.SParity, "COM34"}};
  for (const auto &page : pages) {
    EXPECT_EQ(page.width->currentText(), "") << "a fresh start leaves it empty";
    page.port->setCurrentText(QString::fromLatin1(page.name));
    page.baud->setCurrentText(QStringLiteral("9600"));
    page.width->setCurrentText(QStringLiteral("8"));
    page.stop->setCurrentText(QStringLiteral("1"));
    page.parity->setCurrentText(QStringLiteral("None"));
  }
  g.cSBESMessage->setCurrentText(QStringLiteral("NMEA DPT"));
  tick(g.SensorEnabled);
  // Step 3: the worked example of the geodesy, then SAVE & LOCK SETTINGS.
  const std::pair<QLineEdit *, const char *> geodesy[] = {
      {g.edNameOfDatum, "WGS84 UTM35N"},
      {g.edSMA, "6378137"},
      {g.edIF, "0.0033528106647474"},
      {g.edRX, "0"},
      {g.edRY, "0"},
      {g.edRZ, "0"},
      {g.edPPM, "0"},
      {g.edSX, "0"},
      {g.edSY, "0"},
      {g.edSZ, "0"},
      {g.edCM, "27"},
      {g.edRL, "0"},
      {g.edSF, "0.9996"},
      {g.edFE, "500000"},
      {g.edFN, "0"},
  };
  for (const auto &[edit, text] : geodesy)
    edit->setText(QString::fromLatin1(text));
  tick(g.cbUseTMProjection);
  tick(g.LockStateCheck1);

  // Step 6: Start.
  nav.Realtime->click();
  EXPECT_EQ(nav.State.RealtimeRunning, 1);
  EXPECT_TRUE(nav.ZGPS1->PortOpen);
  EXPECT_TRUE(nav.ZSENSOR->PortOpen);
  for (const auto &m : dialogs.messages())
    ADD_FAILURE() << "a box: " << m.text.toStdString();
  nav.Realtime->click(); // Stop
}

} // namespace
